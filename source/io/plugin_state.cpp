#include "io/plugin_state.h"

#include "io/midi_export.h"
#include "io/xml_reader.h"
#include "model/host_parameters.h"
#include "model/melody_tree.h"

#include <array>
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
const juce::Identifier versionId{"version"};
const juce::Identifier widthId{"editorWidth"};
const juce::Identifier heightId{"editorHeight"};
const juce::Identifier cyclesId{"exportCycles"};
const juce::Identifier folderId{"lastFolder"};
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

// The framework's XML-in-binary layout, which hosts keep in their projects: a magic number, the
// text's length in bytes (both 32-bit little-endian), the XML text on one line and a zero.
constexpr uint32_t packedXmlMagic = 0x21324356;

// The packed XML text read into a tree; an invalid tree when the blob holds none that reads.
juce::ValueTree unpackTree(const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != packedXmlMagic)
        return {};
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return {};
    const int textBytes = juce::jmin(sizeInBytes - 8, length);
    return readXmlTree(static_cast<const char*>(data) + 8, static_cast<size_t>(textBytes), maxStateDepth);
}

bool readParameterValue(const juce::ValueTree& child, const HostParameterInfo& parameter)
{
    if (!child.hasType(paramType) || child.getNumProperties() != 2 || child.getNumChildren() != 0)
        return false;
    const juce::String text = child[valueId].toString();
    if (text.isEmpty() || !text.containsOnly("0123456789.eE+-"))
        return false;
    double value = 0.0;
    if (!parseNumber(text, value) || !std::isfinite(value))
        return false;
    if (value < parameter.low || value > parameter.high)
        return false;
    return !parameter.wholeNumbers() || std::floor(value) == value;
}

// Every host parameter exactly once, each in range.
bool readParameters(const juce::ValueTree& tree)
{
    for (const auto& parameter : hostParameterTable)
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
    return true;
}

// Version 3 added "exportCycles": a state from before exports the one cycle every export held.
void addExportCycles(juce::ValueTree& tree)
{
    tree.setProperty(cyclesId, exportCycleChoices[0], nullptr);
}

// Version 2 added the host parameter "transpose": a state from before plays untransposed.
void addTranspose(juce::ValueTree& state)
{
    juce::ValueTree param(paramType);
    param.setProperty(idId, info(HostParameter::transpose).id, nullptr);
    param.setProperty(valueId, info(HostParameter::transpose).defaultValue, nullptr);
    state.addChild(param, state.indexOf(state.getChildWithName(melodyType)), nullptr);
}

// The format's history, one step per version after the first: steps[n - 1] turns a state of
// version n into one of version n + 1.
// Version 4 added the file dialogs' folder: a state from before starts them nowhere yet.
void addLastFolder(juce::ValueTree& state)
{
    state.setProperty(folderId, juce::String(), nullptr);
}

// A folder's full path, or nothing; anything longer than a path can be is no state of ours.
constexpr int maxFolderChars = 4096;

constexpr std::array<UpgradeStep, stateFormat - 1> stateUpgrades{addTranspose, addExportCycles,
                                                                 addLastFolder};

// A state without a version is of version 1; a version must be written as a plain integer.
int versionOf(const juce::ValueTree& tree)
{
    if (!tree.hasProperty(versionId))
        return 1;
    const juce::String text = tree[versionId].toString();
    const int version = text.getIntValue();
    return juce::String(version) == text ? version : 0;
}
} // namespace

juce::ValueTree stateTree(const juce::ValueTree& parameterState, int editorWidth, int editorHeight,
                          const Melody& melody, int exportCycles, const juce::String& lastFolder)
{
    juce::ValueTree state = parameterState.createCopy();
    state.setProperty(versionId, stateFormat, nullptr);
    state.setProperty(widthId, editorWidth, nullptr);
    state.setProperty(heightId, editorHeight, nullptr);
    state.setProperty(cyclesId, exportCycles, nullptr);
    state.setProperty(folderId, lastFolder, nullptr);
    state.appendChild(melodyTree(melody), nullptr);
    return state;
}

void packState(const juce::ValueTree& state, juce::MemoryBlock& destination)
{
    const std::unique_ptr<juce::XmlElement> xml = state.createXml();
    if (xml == nullptr)
        return;
    juce::MemoryOutputStream out(destination, false);
    out.writeInt(static_cast<int>(packedXmlMagic));
    out.writeInt(0);
    xml->writeTo(out, juce::XmlElement::TextFormat().singleLine());
    out.writeByte(0);
    out.flush();
    const auto length = static_cast<uint32_t>(destination.getSize() - 9);
    auto* header = static_cast<uint8_t*>(destination.getData());
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<uint8_t>(length >> (8 * i));
}

ReadResult readState(const void* data, int sizeInBytes, RestoredState& out)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return ReadResult::damaged();
    juce::ValueTree tree = unpackTree(data, sizeInBytes);
    if (!tree.hasType(stateType))
        return ReadResult::damaged();
    const ReadResult upgraded = upgradeToNewest(
        tree, versionOf(tree), {stateUpgrades.data(), static_cast<int>(stateUpgrades.size())});
    if (!upgraded)
        return upgraded;
    if (tree.getNumChildren() != hostParameterCount + 1)
        return ReadResult::damaged();

    RestoredState scratch;
    const ReadResult melody = readMelody(tree.getChildWithName(melodyType), scratch.melody);
    if (!melody)
        return melody;

    const bool hasWidth = tree.hasProperty(widthId);
    if (hasWidth != tree.hasProperty(heightId))
        return ReadResult::damaged();
    if (hasWidth && (!readSize(tree, widthId, minEditorWidth, maxEditorWidth, scratch.editorWidth) ||
                     !readSize(tree, heightId, minEditorHeight, maxEditorHeight, scratch.editorHeight)))
        return ReadResult::damaged();
    if (!readParameters(tree))
        return ReadResult::damaged();
    const juce::String cycles = tree[cyclesId].toString();
    scratch.exportCycles = cycles.getIntValue();
    if (juce::String(scratch.exportCycles) != cycles || !offersExportCycles(scratch.exportCycles))
        return ReadResult::damaged();
    const juce::String folder = tree[folderId].toString();
    if (!tree.hasProperty(folderId) || folder.length() > maxFolderChars)
        return ReadResult::damaged();
    scratch.lastFolder = folder;

    scratch.parameters = tree.createCopy();
    scratch.parameters.removeChild(scratch.parameters.getChildWithName(melodyType), nullptr);
    scratch.parameters.setProperty(versionId, stateFormat, nullptr);
    out = scratch;
    return ReadResult::read();
}

} // namespace tavr
