// Melody tree reader on XML text: the nesting check never reports less than the parser builds,
// a refused text leaves the target as it was, an accepted one describes a valid melody that
// writes and reads back unchanged.

#include "io/phrase_file.h"
#include "io/xml_text.h"
#include "model/melody_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
void require(bool ok)
{
    if (!ok)
        std::abort();
}

int treeDepth(const juce::XmlElement& e)
{
    int deepest = 0;
    for (const auto* child : e.getChildIterator())
        if (!child->isTextElement())
            deepest = std::max(deepest, treeDepth(*child));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(tavr::maxPhraseFileBytes) || !tavr::isWellFormedUtf8(data, size))
        return 0;
    const juce::String text =
        juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!tavr::hasNoHangingMarkup(text))
        return 0;

    // Whatever the parser makes of text the check lets through is no deeper than it said; the
    // parser's recursion is safe at these depths. The reader takes only the shallow ones.
    const int depth = tavr::xmlElementDepth(text);
    if (depth < 0 || depth > 64)
        return 0;
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(text);
    if (xml == nullptr)
        return 0;
    require(treeDepth(*xml) <= depth);
    if (depth > tavr::maxPhraseDepth)
        return 0;

    tavr::Melody before;
    before.key = 11;
    before.seed = 77;
    before.steps[63].degree = 5;
    tavr::Melody melody = before;
    if (!tavr::readMelody(juce::ValueTree::fromXml(*xml), melody))
    {
        require(melody == before);
        return 0;
    }
    require(tavr::isValid(melody));
    const std::unique_ptr<juce::XmlElement> written = tavr::melodyTree(melody).createXml();
    const std::unique_ptr<juce::XmlElement> reparsed =
        tavr::parseXmlText(written->toString(), tavr::maxPhraseDepth);
    tavr::Melody again;
    require(reparsed != nullptr && tavr::readMelody(juce::ValueTree::fromXml(*reparsed), again) &&
            again == melody);
    return 0;
}
