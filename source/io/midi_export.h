#pragma once

#include "model/melody.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tavr
{

constexpr int midiTicksPerBeat = 960;

// The phrase as a format-0 sequence at 960 ticks per beat, laid out like playback.
juce::MidiMessageSequence melodySequence(const Melody& melody);

// Writes a valid melody as a Standard MIDI File, replacing the target only with a completely
// written file. False for an invalid melody or any failed step; nothing is reported.
bool writeMelodyMidi(const Melody& melody, const juce::File& target);

} // namespace tavr
