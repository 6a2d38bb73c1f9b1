#pragma once

#include "host_checks.h"

namespace velto_host
{

// The initial melody through the real VST3 wrapper on a transport that reports positions as
// Ardour does (beats rounded down to 1/1920, exact sample positions): at 120 and 140 BPM with
// several block sizes, and across a tempo change inside a block and a relocation while rolling.
// Each run must hold exactly the phrase's notes, each on its grid sample within a tick.
void checkRoundedTransport(const juce::File& bundle, CheckLog& log);

} // namespace velto_host
