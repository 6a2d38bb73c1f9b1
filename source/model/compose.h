#pragma once

#include "model/melody.h"

#include <array>
#include <cstdint>

namespace tavr
{

// The melody contours, as the melody's contour setting stores them.
enum class Contour
{
    arpeggio,
    flow,    // "Flow / Goa": a walk from beat to beat
    scatter, // "Psy scatter"
    spiral,  // "Scale spiral"
};

// Marsaglia's xorshift (13, 17, 5): advances the state and returns it.
uint32_t nextRandom(uint32_t& state);

// The following seed; 4294967295 wraps to 1, never to 0.
uint32_t nextSeed(uint32_t seed);

// Recomposes the unlocked live steps from the melody's settings and a random state. The
// variation form re-draws each unlocked step with a chance of 45 in 100 and keeps it otherwise.
// A step written gets its pitch and flags from the seed and the fresh expression of a step.
// Never writes settings, locks or dormant steps.
void composeSteps(Melody& melody, uint32_t state, bool variation);

// One preset of the STARTING POINT box.
struct StartingPoint
{
    int id;
    const char* name;
    int scale, contour, harmony, progression, density, accents, slides, gate;
};

extern const std::array<StartingPoint, 4> startingPoints;

// Applies the common starting-point values and then the row of the given item id (1..4);
// any other id applies the common values alone. Key, octave, length, tempo and seed stay.
void applyStartingPointSettings(Melody& melody, int id);

} // namespace tavr
