#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velto_host
{

// The side-by-side processor benchmark through the VST3 wrapper: VELTO's bundle beside the null
// plug-in's bundle, both hosted here. Arguments after the two bundles: [repetitions] [seconds].
int runBench(const juce::File& velto, const juce::File& null, int argc, char* argv[], int firstOption);

} // namespace velto_host
