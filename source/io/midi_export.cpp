/*
 * Turns a melody's cycles into a MIDI file in three stages: melodySequence lays out the events,
 * melodyMidiBytes checks the input and serialises them in memory, and writeMelodyMidi passes the
 * bytes to replaceFileSafely. The sequence stage checks nothing itself, so a direct caller must
 * supply a valid melody; a tempo of zero would divide by zero there.
 */
#include "io/midi_export.h"

#include "io/export_names.h"
#include "io/safe_write.h"

#include <cmath>

namespace tavr
{
namespace
{
// Rounds an absolute time once, so rounding errors do not add up over the cycles: a third of a
// beat is tick 320.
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

int exportTempo(double beatsPerMinute)
{
    // Clamping first is enough because both limits are whole numbers: 239.7 gives 240 and 12 gives
    // 40.
    return static_cast<int>(std::round(juce::jlimit(40.0, 240.0, beatsPerMinute)));
}

Melody melodyForExport(const Melody& melody, double beatsPerMinute)
{
    Melody copy = melody;
    if (std::isfinite(beatsPerMinute))
        copy.tempo = exportTempo(beatsPerMinute);
    return copy;
}

juce::MidiMessageSequence melodySequence(const Melody& melody, int cycles)
{
    juce::MidiMessageSequence seq;
    // Microseconds per quarter note, in integer division: tempo 145 gives 413793.
    seq.addEvent(juce::MidiMessage::tempoMetaEvent(60000000 / melody.tempo), 0.0);
    seq.addEvent(fourFourTime(), 0.0);
    seq.addEvent(juce::MidiMessage::textMetaEvent(3, phraseTitle(melody)), 0.0);
    // A step is a quarter of a beat, so 16 steps make 4 beats, or 3840 ticks.
    const double phraseBeats = 0.25 * melody.length;
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        const double cycleStart = cycle * phraseBeats;
        for (int n = 0; n < melody.length; ++n)
        {
            // The sums playback makes: cycle start plus the note's time in the cycle. A controller
            // value goes before the notes it shapes.
            if (const int32_t value = cycleStepController(melody, cycle, n); value >= 0)
                seq.addEvent(juce::MidiMessage::controllerEvent(1, melody.ccNumber, value),
                             tick(cycleStart + stepOnset(melody, n)));
            for (const NoteSpan& note : cycleStepNotes(melody, cycle, n))
            {
                seq.addEvent(
                    juce::MidiMessage::noteOn(1, note.pitch, static_cast<juce::uint8>(note.velocity)),
                    tick(cycleStart + note.start));
                seq.addEvent(juce::MidiMessage::noteOff(1, note.pitch), tick(cycleStart + note.end));
            }
        }
    }
    seq.sort();
    // Pairing looks forward from each note-on for its note-off, so the events must already be in
    // time order.
    seq.updateMatchedPairs();
    // The track ends with the last full cycle, so silent steps at the end still count towards its
    // length.
    seq.addEvent(juce::MidiMessage::endOfTrack(), cycles * phraseBeats * midiTicksPerBeat);
    return seq;
}

bool melodyMidiBytes(const Melody& melody, int cycles, juce::MemoryBlock& bytes)
{
    if (!isValid(melody) || cycles < 1 || cycles > maxExportCycles)
        return false;
    juce::MidiFile file;
    file.setTicksPerQuarterNote(midiTicksPerBeat);
    file.addTrack(melodySequence(melody, cycles));
    // The false makes the stream replace what the block held instead of appending to it.
    juce::MemoryOutputStream out(bytes, false);
    return file.writeTo(out, 0);
}

bool writeMelodyMidi(const Melody& melody, const juce::File& target, int cycles)
{
    juce::MemoryBlock bytes;
    // Serialising comes first, so a refused melody returns before the target is touched.
    if (!melodyMidiBytes(melody, cycles, bytes))
        return false;
    return replaceFileSafely(target, [&bytes](juce::OutputStream& out)
                             { return out.write(bytes.getData(), bytes.getSize()); });
}

} // namespace tavr
