#pragma once

#include "host_checks.h"

#include "model/melody.h"

namespace velto_host
{

// Saves the component state of one instance through the host, restores it into a fresh one and
// compares what both play; then feeds damaged states to the restored instance and checks that
// nothing changes and nothing crashes.
void checkState(const juce::File& bundle, CheckLog& log);

// Gives a loaded instance a melody the way a host can: a state of its own with that melody in
// place of the current one. False when the instance's state does not have the expected shape.
bool giveMelody(juce::AudioPluginInstance& instance, const tavr::Melody& melody);

} // namespace velto_host
