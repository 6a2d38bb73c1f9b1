/*
 * Hands the plug-in wrapper a new NullProcessor, which the caller owns.
 */
#include "null_processor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NullProcessor();
}
