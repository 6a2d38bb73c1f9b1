#include "io/plugin_state.h"

#include "io/xml_text.h"
#include "model/melody_tree.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tavr
{
namespace
{
const juce::Identifier stateType{"VELTO"};
const juce::Identifier paramType{"PARAM"};
const juce::Identifier melodyType{"MELODY"};
const juce::Identifier widthId{"editorWidth"};
const juce::Identifier heightId{"editorHeight"};
const juce::Identifier idId{"id"};
const juce::Identifier valueId{"value"};

// The size must be written as plain decimal digits, exactly as an integer prints.
bool readSize(const juce::ValueTree& tree, const juce::Identifier& id, int low, int high, int& out)
{
    const juce::String text = tree[id].toString();
    const int value = text.getIntValue();
    if (juce::String(value) != text || value < low || value > high)
        return false;
    out = value;
    return true;
}

// A point is the decimal separator whatever the user's locale, so parse in the C locale.
bool parseNumber(const juce::String& text, double& out)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr))
        return false;
    const std::string utf8 = text.toStdString();
    char* end = nullptr;
    const double value = strtod_l(utf8.c_str(), &end, cLocale);
    if (end != utf8.c_str() + utf8.size())
        return false;
    out = value;
    return true;
}

// Judges the XML text exactly as the framework's unpacking will see it, before it is parsed.
bool packedTextIsSafe(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356)
        return true; // the framework refuses it by itself
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return true;
    const char* const text = static_cast<const char*>(data) + 8;
    const int textBytes = juce::jmin(sizeInBytes - 8, length);
    return isWellFormedUtf8(text, static_cast<size_t>(textBytes)) &&
           isSafeXmlText(juce::String::fromUTF8(text, textBytes), maxStateDepth);
}

bool readParameterValue(const juce::ValueTree& child, const StateParameter& parameter)
{
    if (!child.hasType(paramType) || child.getNumProperties() != 2 || child.getNumChildren() != 0)
        return false;
    const juce::String text = child[valueId].toString();
    if (text.isEmpty() || !text.containsOnly("0123456789.eE+-"))
        return false;
    double value = 0.0;
    if (!parseNumber(text, value) || !std::isfinite(value))
        return false;
    if (value < parameter.start || value > parameter.end)
        return false;
    return !parameter.wholeNumbers || std::floor(value) == value;
}
} // namespace

juce::ValueTree stateTree(const juce::ValueTree& parameterState, int editorWidth, int editorHeight,
                          const Melody& melody)
{
    juce::ValueTree state = parameterState.createCopy();
    state.setProperty(widthId, editorWidth, nullptr);
    state.setProperty(heightId, editorHeight, nullptr);
    state.appendChild(melodyTree(melody), nullptr);
    return state;
}

void packState(const juce::ValueTree& state, juce::MemoryBlock& destination)
{
    if (const std::unique_ptr<juce::XmlElement> xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary(*xml, destination);
}

bool readState(const void* data, int sizeInBytes, const StateParameters& parameters, RestoredState& out)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return false;
    if (!packedTextIsSafe(data, sizeInBytes))
        return false;
    const std::unique_ptr<juce::XmlElement> xml = juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr)
        return false;
    const juce::ValueTree tree = juce::ValueTree::fromXml(*xml);
    if (!tree.hasType(stateType) || tree.getNumChildren() != 5)
        return false;

    RestoredState scratch;
    if (!readMelody(tree.getChildWithName(melodyType), scratch.melody))
        return false;

    const bool hasWidth = tree.hasProperty(widthId);
    if (hasWidth != tree.hasProperty(heightId))
        return false;
    if (hasWidth && (!readSize(tree, widthId, minEditorWidth, maxEditorWidth, scratch.editorWidth) ||
                     !readSize(tree, heightId, minEditorHeight, maxEditorHeight, scratch.editorHeight)))
        return false;

    for (const StateParameter& parameter : parameters)
    {
        bool found = false;
        for (const juce::ValueTree& child : tree)
        {
            if (child[idId].toString() != parameter.id)
                continue;
            if (found || !readParameterValue(child, parameter))
                return false;
            found = true;
        }
        if (!found)
            return false;
    }

    scratch.parameters = tree.createCopy();
    scratch.parameters.removeChild(scratch.parameters.getChildWithName(melodyType), nullptr);
    out = scratch;
    return true;
}

} // namespace tavr
