#include "engine/key_input.h"

#include <cstring>

namespace velto
{
namespace
{
// A note message by its status byte alone: the bytes a host hands in are not trusted to form
// whole messages (a data byte first, a cut-short event).
bool isNoteOn(const juce::MidiMessageMetadata& m)
{
    return m.numBytes >= 3 && (m.data[0] & 0xf0) == 0x90 && m.data[2] != 0;
}

bool isNote(const juce::MidiMessageMetadata& m)
{
    const int kind = m.numBytes >= 1 ? m.data[0] & 0xf0 : 0;
    return kind == 0x80 || kind == 0x90;
}
} // namespace

int KeyInput::fold(int playedNote, int rootPitch)
{
    const int distance = ((playedNote - rootPitch) % 12 + 12) % 12;
    return distance > 5 ? distance - 12 : distance;
}

void KeyInput::read(juce::MidiBuffer& midi, bool followKeys, int rootPitch)
{
    if (!followKeys)
        current = 0;
    atStart = current;
    changeCount = 0;
    keptBytes = 0;
    for (const auto m : midi)
    {
        if (isNote(m))
        {
            if (followKeys && isNoteOn(m))
            {
                current = fold(m.data[1] & 0x7f, rootPitch);
                const int slot = changeCount < maxChanges ? changeCount++ : maxChanges - 1;
                changes[static_cast<size_t>(slot)] = {m.samplePosition, current};
            }
            continue;
        }
        // The event as the buffer lays it out: its sample, its size and its bytes.
        const size_t bytes = sizeof(int32_t) + sizeof(uint16_t) + static_cast<size_t>(m.numBytes);
        if (keptBytes + bytes > passThroughBytes)
            continue;
        uint8_t* at = kept.data() + keptBytes;
        juce::writeUnaligned<int32_t>(at, m.samplePosition);
        juce::writeUnaligned<uint16_t>(at + sizeof(int32_t), static_cast<uint16_t>(m.numBytes));
        std::memcpy(at + sizeof(int32_t) + sizeof(uint16_t), m.data, static_cast<size_t>(m.numBytes));
        keptBytes += bytes;
    }
    // Fewer bytes than the input had, already in sample order: the host's buffer takes them back
    // as they are, without growing.
    midi.data.clearQuick();
    midi.data.addArray(kept.data(), static_cast<int>(keptBytes));
}

int KeyInput::transpositionAt(int sample) const
{
    int t = atStart;
    for (int i = 0; i < changeCount && changes[static_cast<size_t>(i)].sample <= sample; ++i)
        t = changes[static_cast<size_t>(i)].transposition;
    return t;
}

} // namespace velto
