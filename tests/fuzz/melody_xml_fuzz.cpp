// Melody tree reader on XML text: the tree never nests deeper than the limit, a refused text
// leaves the target as it was, an accepted one describes a valid melody that writes and reads
// back unchanged.

#include "io/phrase_file.h"
#include "io/xml_reader.h"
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

int treeDepth(const juce::ValueTree& t)
{
    int deepest = 0;
    for (const auto& child : t)
        deepest = std::max(deepest, treeDepth(child));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(tavr::maxPhraseFileBytes))
        return 0;
    const juce::ValueTree tree = tavr::readXmlTree(data, size, tavr::maxPhraseDepth);
    if (!tree.isValid())
        return 0;
    require(treeDepth(tree) <= tavr::maxPhraseDepth);

    tavr::Melody before;
    before.key = 11;
    before.seed = 77;
    before.steps[63].degree = 5;
    tavr::Melody melody = before;
    if (!tavr::readMelody(tree, melody))
    {
        require(melody == before);
        return 0;
    }
    require(tavr::isValid(melody));
    const juce::String written = tavr::melodyTree(melody).createXml()->toString();
    tavr::Melody again;
    require(tavr::readMelody(
                tavr::readXmlTree(written.toRawUTF8(), written.getNumBytesAsUTF8(), tavr::maxPhraseDepth),
                again) &&
            again == melody);
    return 0;
}
