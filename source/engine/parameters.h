#pragma once

#include "model/host_parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velto
{

// The host parameters of tavr::hostParameterTable, in its order.
juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout();

} // namespace velto
