// Melody tree reader on XML text: a refused text leaves the target as it was, an accepted one
// describes a valid melody that writes and reads back unchanged.

#include "io/xml_text.h"
#include "model/melody_tree.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20 || !tavr::isWellFormedUtf8(data, size))
        return 0;
    const std::unique_ptr<juce::XmlElement> xml = tavr::parseXmlText(
        juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (xml == nullptr)
        return 0;

    tavr::Melody before;
    before.key = 11;
    before.seed = 77;
    before.steps[63].degree = 5;
    tavr::Melody melody = before;
    if (!tavr::readMelody(juce::ValueTree::fromXml(*xml), melody))
    {
        if (melody != before)
            std::abort();
        return 0;
    }
    if (!tavr::isValid(melody))
        std::abort();
    const std::unique_ptr<juce::XmlElement> written = tavr::melodyTree(melody).createXml();
    const std::unique_ptr<juce::XmlElement> reparsed = tavr::parseXmlText(written->toString());
    tavr::Melody again;
    if (reparsed == nullptr || !tavr::readMelody(juce::ValueTree::fromXml(*reparsed), again) ||
        again != melody)
        std::abort();
    return 0;
}
