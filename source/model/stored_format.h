#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tavr
{

// Whether a stored melody or state was read and, when not, why: it is damaged (or no state of
// ours at all), or a newer build wrote it in a format version this build does not know.
struct ReadResult
{
    enum class Outcome
    {
        read,
        damaged,
        newer,
    };

    Outcome outcome = Outcome::damaged;
    int version = 0; // the format version the newer build wrote
    int newest = 0;  // the newest format version this build reads

    explicit operator bool() const { return outcome == Outcome::read; }

    static ReadResult read() { return {Outcome::read}; }
    static ReadResult damaged() { return {Outcome::damaged}; }
    static ReadResult newer(int version, int newest) { return {Outcome::newer, version, newest}; }
};

// One step of a format's history: turns a tree of format version n into one of version n + 1 by
// adding what version n + 1 added (a field with its default) and changing nothing else.
using UpgradeStep = void (*)(juce::ValueTree& tree);

// The history of one stored format: steps[n - 1] turns version n into n + 1, so the newest
// version is stepCount + 1.
struct FormatHistory
{
    const UpgradeStep* steps = nullptr;
    int stepCount = 0;

    int newest() const { return stepCount + 1; }
};

// Brings a tree of `version` up to the newest version of `history`, one step after another.
// Versions below 1 are damaged; versions above the newest are newer and the tree stays as it is.
ReadResult upgradeToNewest(juce::ValueTree& tree, int version, const FormatHistory& history);

} // namespace tavr
