#pragma once

#include "model/melody.h"

namespace tavr
{

// The composing commands of the window, shared by its buttons and the command-line composer so
// that both give the same phrase. Each changes the melody as its control does; the caller then
// lowers the steps above the range (`lowerToRange`), as it does after every command.

// GENERATE: moves to the next seed and composes the unlocked live steps from it.
void generate(Melody& melody);

// VARIATION: moves to the next seed and re-draws part of the unlocked live steps from it.
void vary(Melody& melody);

// A STARTING POINT (id 1..4): its settings, then the phrase composed from the seed as it stands.
void applyStartingPoint(Melody& melody, int id);

} // namespace tavr
