#include "plugin/velto_processor.h"

// The one factory both wrappers call, once per plug-in instance; the wrapper owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VeltoProcessor();
}
