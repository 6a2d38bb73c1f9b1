#pragma once

#include "model/melody.h"

namespace tavr
{

// The phrase a new instance starts with: a two-bar goa line in C Phrygian dominant, as the
// generator composes it from seed 1 with these settings.
Melody initialMelody();

} // namespace tavr
