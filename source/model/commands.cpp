/*
 * Updates the melody's seed or settings first, then composes, so the seed it stores is the one
 * composed from.
 */
#include "model/commands.h"

#include "model/compose.h"

namespace tavr
{

void generate(Melody& melody)
{
    melody.seed = nextSeed(melody.seed);
    composeSteps(melody, melody.seed, false);
}

void vary(Melody& melody)
{
    melody.seed = nextSeed(melody.seed);
    // Only the true flag sets this apart from generate.
    composeSteps(melody, melody.seed, true);
}

void applyStartingPoint(Melody& melody, int id)
{
    // Only GENERATE and VARIATION advance the seed.
    applyStartingPointSettings(melody, id);
    composeSteps(melody, melody.seed, false);
}

} // namespace tavr
