#pragma once

#include "host_checks.h"

namespace velto_host
{

// Saves the component state of one instance through the host, restores it into a fresh one and
// compares what both play; then feeds damaged states to the restored instance and checks that
// nothing changes and nothing crashes.
void checkState(const juce::File& bundle, CheckLog& log);

} // namespace velto_host
