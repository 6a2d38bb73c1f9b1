#include "engine/parameters.h"

namespace velto
{

juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(
        std::make_unique<juce::AudioParameterBool>(juce::ParameterID{param::follow, 0}, "Follow DAW", true));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{param::monitor, 0},
                                                          "Preview sound", true));
    // An explicit range with interval 0: the short constructor would quantise to steps of 0.01.
    layout.add(
        std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{param::level, 0}, "Preview level",
                                                    juce::NormalisableRange<float>(0.0f, 0.5f, 0.0f), 0.18f));
    layout.add(std::make_unique<juce::AudioParameterChoice>(
        juce::ParameterID{param::tone, 0}, "Preview tone",
        juce::StringArray{"Soft pluck", "Bright pluck", "Pure sine"}, 0));
    return layout;
}

} // namespace velto
