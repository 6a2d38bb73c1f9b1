#pragma once

#include "host_checks.h"

#include "model/melody.h"

#include <functional>

namespace velto_host
{

// Runs `blocks` blocks of 512 samples at 48 kHz on a host rolling from beat 0 at 120 BPM and
// hands every MIDI event the instance sends to `each`, with its sample from the start; `input`
// puts the MIDI the host hands in into each block by number.
void renderBlocks(juce::AudioPluginInstance& instance, int blocks,
                  const std::function<void(juce::int64, const juce::MidiMessage&)>& each,
                  const std::function<void(int, juce::MidiBuffer&)>& input = {});

// Saves the component state of one instance through the host, restores it into a fresh one and
// compares what both play; then feeds damaged states to the restored instance and checks that
// nothing changes and nothing crashes.
void checkState(const juce::File& bundle, CheckLog& log);

// Gives a loaded instance a melody the way a host can: a state of its own with that melody in
// place of the current one. False when the instance's state does not have the expected shape.
bool giveMelody(juce::AudioPluginInstance& instance, const tavr::Melody& melody);

} // namespace velto_host
