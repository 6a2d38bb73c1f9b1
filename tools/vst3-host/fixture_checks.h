#pragma once

#include <juce_core/juce_core.h>

namespace velto_host
{

// Writes the host state of a fresh instance given the phrase in `phrase` and parameters of its
// own (preview sound off, level 0.31, the third tone), as a project keeps it. False on failure.
bool saveFixtureState(const juce::File& bundle, const juce::File& phrase, const juce::File& out);

// Restores a host state into a fresh instance: every parameter's value and the MIDI of 48 beats,
// as "key value" lines. Without `expected` prints them; with it, compares every line the file
// holds and prints the lines that differ. Exit status: 0 same, 1 different, 2 nothing loaded.
int replayState(const juce::File& bundle, const juce::File& state, const juce::File& expected = {});

} // namespace velto_host
