/*
 * Stores a phrase as XML by way of the melody's tree and reads it back. Loading goes through size
 * limits, the XML reader with its depth limit and then readMelody, and a refusal at any stage
 * returns a result without assigning the caller's melody.
 */
#include "io/phrase_file.h"

#include "io/safe_write.h"
#include "io/xml_reader.h"
#include "model/melody_tree.h"

namespace tavr
{

bool writePhrase(const Melody& melody, juce::OutputStream& out)
{
    const std::unique_ptr<juce::XmlElement> xml = melodyTree(melody).createXml();
    if (xml == nullptr)
        return false;
    xml->writeTo(out, {});
    return true; // the stream's own status tells a failed write
}

bool savePhraseFile(const Melody& melody, const juce::File& target)
{
    return replaceFileSafely(target, [&melody](juce::OutputStream& out) { return writePhrase(melody, out); });
}

ReadResult loadPhraseFile(const juce::File& file, Melody& melody)
{
    if (file.isDirectory())
        return ReadResult::damaged();
    // Read through one bounded stream, so a file that grows meanwhile is still refused.
    juce::FileInputStream in(file);
    if (!in.openedOk() || in.getTotalLength() > maxPhraseFileBytes)
        return ReadResult::damaged();
    juce::MemoryBlock bytes;
    // Asks for one byte more than allowed, so an oversized file shows: 65536 bytes pass, while
    // 65537 are refused below.
    in.readIntoMemoryBlock(bytes, maxPhraseFileBytes + 1);
    if (static_cast<juce::int64>(bytes.getSize()) > maxPhraseFileBytes)
        return ReadResult::damaged();
    const juce::ValueTree tree = readXmlTree(bytes.getData(), bytes.getSize(), maxPhraseDepth);
    if (!tree.isValid())
        return ReadResult::damaged();
    // Read into a scratch melody, so whatever a failed read leaves there does not reach the
    // caller.
    Melody scratch;
    const ReadResult read = readMelody(tree, scratch);
    if (read)
        melody = scratch;
    return read;
}

} // namespace tavr
