#pragma once

#include "model/melody.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tavr
{

constexpr int midiTicksPerBeat = 960;

// The cycles an export may hold: the composer takes up to 256, SAVE MIDI and DRAG MIDI offer
// these, in the order of their chooser, the first being the default.
constexpr int maxExportCycles = 256;
inline constexpr int exportCycleChoices[] = {1, 2, 4, 8};

constexpr bool offersExportCycles(int64_t cycles)
{
    for (const int offered : exportCycleChoices)
        if (offered == cycles)
            return true;
    return false;
}

// The tempo an exported file carries: the tempo in use, rounded to the nearest whole beat per
// minute (halves away from zero) and kept within the melody's tempo range 40..240.
int exportTempo(double beatsPerMinute);

// The melody as SAVE MIDI and the drag-out write it: the given one with the tempo in use. A
// tempo that is not a number at all leaves the melody's own.
Melody melodyForExport(const Melody& melody, double beatsPerMinute);

// The first `cycles` cycles of the looping phrase as a format-0 sequence at 960 ticks per beat,
// laid out like playback, each step's chance decided per cycle as playback decides it.
juce::MidiMessageSequence melodySequence(const Melody& melody, int cycles = 1);

// The bytes of a Standard MIDI File of a valid melody's first cycles; false for an invalid
// melody or a cycle count outside 1..maxExportCycles.
bool melodyMidiBytes(const Melody& melody, int cycles, juce::MemoryBlock& bytes);

// Writes a valid melody's first cycles as a Standard MIDI File, replacing the target only with a
// completely written file. False for an invalid melody or any failed step; nothing is reported.
bool writeMelodyMidi(const Melody& melody, const juce::File& target, int cycles = 1);

} // namespace tavr
