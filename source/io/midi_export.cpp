#include "io/midi_export.h"

#include "io/export_melody.h"
#include "io/safe_write.h"

#include <cmath>

namespace tavr
{
namespace
{
double tick(double beats)
{
    return std::round(beats * midiTicksPerBeat);
}

// 4/4 with the standard 24 MIDI clocks per metronome click and eight 32nd notes per quarter;
// the framework's own time-signature event writes 1 and 96.
juce::MidiMessage fourFourTime()
{
    const juce::uint8 bytes[] = {0xff, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08};
    return juce::MidiMessage(bytes, static_cast<int>(sizeof(bytes)));
}
} // namespace

juce::MidiMessageSequence melodySequence(const Melody& melody)
{
    juce::MidiMessageSequence seq;
    seq.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / melody.tempo), 0.0);
    seq.addEvent(fourFourTime(), 0.0);
    seq.addEvent(juce::MidiMessage::textMetaEvent(3, phraseTitle(melody)), 0.0);
    for (int n = 0; n < melody.length; ++n)
    {
        for (const NoteSpan& note : stepNotes(melody, n))
        {
            seq.addEvent(juce::MidiMessage::noteOn(1, note.pitch, static_cast<juce::uint8>(note.velocity)),
                         tick(note.start));
            seq.addEvent(juce::MidiMessage::noteOff(1, note.pitch), tick(note.end));
        }
    }
    seq.sort();
    seq.updateMatchedPairs();
    seq.addEvent(juce::MidiMessage::endOfTrack(), 0.25 * melody.length * midiTicksPerBeat);
    return seq;
}

bool writeMelodyMidi(const Melody& melody, const juce::File& target)
{
    if (!isValid(melody))
        return false;
    juce::MidiFile file;
    file.setTicksPerQuarterNote(midiTicksPerBeat);
    file.addTrack(melodySequence(melody));
    return replaceFileSafely(target, [&file](juce::OutputStream& out) { return file.writeTo(out, 0); });
}

} // namespace tavr
