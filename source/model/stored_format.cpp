/*
 * Checks a stored version against the history, then runs the missing upgrade steps on the tree in
 * place.
 */
#include "model/stored_format.h"

namespace tavr
{

ReadResult upgradeToNewest(juce::ValueTree& tree, int version, const FormatHistory& history)
{
    if (version < 1)
        return ReadResult::damaged();
    if (version > history.newest())
        return ReadResult::newer(version, history.newest());
    // From version 2 to a newest of 4, steps[1] and then steps[2] run.
    for (int v = version; v < history.newest(); ++v)
        history.steps[v - 1](tree);
    return ReadResult::read();
}

} // namespace tavr
