#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

namespace tavr
{

// Note names as the melody's key and scale spell them: each of a seven-note scale's notes on
// its own letter, with whichever of the root's spellings needs fewer accidentals (so C Phrygian
// dominant has Db, Ab and Bb, A# minor is Bb minor, D harmonic minor has Bb and C#). E#, B#, Cb
// and Fb are named as the white keys they sound. A scale of fewer notes takes the spelling of
// the first seven-note scale that holds most of it; notes outside the scale follow the
// direction of its accidentals, sharps when it has none.

// The name of a pitch class (0 is C): "C", "Db", "F#".
juce::String pitchClassName(const Melody& m, int pitchClass);

// The name of a MIDI note with its octave, C4 being 60: "Db3".
juce::String noteName(const Melody& m, int midiNote);

} // namespace tavr
