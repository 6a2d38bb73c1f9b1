#pragma once

#include "model/melody.h"
#include "model/stored_format.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tavr
{

// The format version the melody tree is written in; every earlier one is read through its
// upgrade steps (melody_tree.cpp).
// Version 2 added the step fields (velocity, gate, chance, ratchet, octave) to every "STEP";
// version 3 the controller value `cc` to every "STEP" and `ccNumber` to the "MELODY".
constexpr int melodyFormat = 3;

// The one tree form of a melody used by every stored form: "MELODY" with its version, the seed
// and the settings, and 64 "STEP" children, dormant steps included. Writes whatever it is given.
juce::ValueTree melodyTree(const Melody& melody);

// Reads a tree of any format version up to melodyFormat: upgrades it to the newest, then reads it
// strictly (exact shape, canonical decimal numbers, a valid melody). Unless read, the target is
// exactly as before.
ReadResult readMelody(const juce::ValueTree& tree, Melody& melody);

} // namespace tavr
