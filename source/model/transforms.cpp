/*
 * Reshapes a melody's steps in place, either by moving whole steps or by changing degrees within
 * the melody's range, and never writes to a locked step.
 */
#include "model/transforms.h"

#include <algorithm>

namespace tavr
{

namespace
{
Step movedFrom(const Step& source)
{
    Step s = source;
    s.locked = false;
    return s;
}
} // namespace

void transformSteps(Melody& melody, Transform transform)
{
    // A copy, because the loop overwrites steps that later ones still have to read.
    const auto before = melody.steps;
    const int length = melody.length;
    const int top = degreeCount(melody) - 1;

    for (int k = 0; k < length; ++k)
    {
        auto& step = melody.steps[static_cast<size_t>(k)];
        if (step.locked)
            continue;

        switch (transform)
        {
        case Transform::reverse:
            step = movedFrom(before[static_cast<size_t>(length - 1 - k)]);
            break;
        case Transform::rotate:
            // Adding length - 1 steps back by one without going negative: of 16 steps, step 0
            // reads 15 and step 1 reads 0.
            step = movedFrom(before[static_cast<size_t>((k + length - 1) % length)]);
            break;
        case Transform::degreeUp:
            step.degree = std::min(step.degree + 1, top);
            break;
        case Transform::degreeDown:
            step.degree = std::max(step.degree - 1, 0);
            break;
        }
    }
}

bool lowerToRange(Melody& melody)
{
    const int top = degreeCount(melody) - 1;
    // All steps are checked before the first write, so a refusal cannot leave some of them
    // lowered.
    for (const auto& step : melody.steps)
        if (step.locked && step.degree > top)
            return false;

    for (auto& step : melody.steps)
        step.degree = std::min(step.degree, top);
    return true;
}

} // namespace tavr
