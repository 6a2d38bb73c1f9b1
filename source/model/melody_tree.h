#pragma once

#include "model/melody.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tavr
{

// The one tree form of a melody used by every stored form: "MELODY" with 16 properties and
// 64 "STEP" children, dormant steps included. Writes whatever it is given.
juce::ValueTree melodyTree(const Melody& melody);

// Strict reader: exact shape, canonical decimal numbers, a valid melody. On false the target
// is exactly as before.
bool readMelody(const juce::ValueTree& tree, Melody& melody);

} // namespace tavr
