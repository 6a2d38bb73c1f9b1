#pragma once

#include "model/melody.h"

namespace tavr
{

// The four reshaping commands: REVERSE, ROTATE (one step later), + DEGREE and - DEGREE.
enum class Transform
{
    reverse,
    rotate,
    degreeUp,
    degreeDown,
};

// Only live, unlocked steps are written; reverse and rotate read every source from the phrase
// as it was, locked steps included, and what they copy arrives unlocked. Degree shifts are
// clamped to the range.
void transformSteps(Melody& melody, Transform transform);

// Lowers every step above the melody's top degree (dormant ones too) to the top. Refuses, and
// leaves the melody as it was, when one of those steps is locked.
bool lowerToRange(Melody& melody);

} // namespace tavr
