#pragma once

#include "host_checks.h"

namespace velto_host
{

// A phrase using every step field, given to a fresh instance as a host restores a project, plays
// on a rolling host for eight cycles exactly the notes its exported MIDI file holds for them.
void checkExpression(const juce::File& bundle, CheckLog& log);

// A 13-step phrase with swing loops every 3.25 beats on the host's grid, and plays exactly what
// its exported file holds: 13 steps a cycle.
void checkOddLength(const juce::File& bundle, CheckLog& log);

// A phrase with controller values sends, on a rolling host, exactly those values to its
// controller on channel 1 at their steps' onsets in the cycles the steps play, and its exported
// MIDI file holds the same.
void checkControllers(const juce::File& bundle, CheckLog& log);

} // namespace velto_host
