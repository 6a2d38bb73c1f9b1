#pragma once

#include "model/melody.h"

namespace tavr
{

// The four reshaping commands, by mode: 0 reverse, 1 rotate one step later, 2 one degree up,
// 3 one degree down. Only live, unlocked steps are written; reverse and rotate read every
// source from the phrase as it was, locked steps included, and what they copy arrives unlocked.
// Degree shifts are clamped to the range. Any other mode changes nothing.
void transformSteps(Melody& melody, int mode);

// Lowers every step above the melody's top degree (dormant ones too) to the top. Refuses, and
// leaves the melody as it was, when one of those steps is locked.
bool lowerToRange(Melody& melody);

} // namespace tavr
