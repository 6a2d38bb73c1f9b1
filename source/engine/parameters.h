#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velto
{

// The four host parameters, in the order the host lists them.
juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout();

namespace param
{
inline constexpr const char* follow = "follow";
inline constexpr const char* monitor = "monitor";
inline constexpr const char* level = "level";
inline constexpr const char* tone = "tone";
} // namespace param

} // namespace velto
