/*
 * Turns the rows of tavr::hostParameterTable into JUCE parameters, one for each row.
 * parameterLayout walks the table, has parameterOf build the parameter that suits the row's kind,
 * and hands it to the layout, which takes ownership.
 */
#include "engine/parameters.h"

namespace velto
{
namespace
{
std::unique_ptr<juce::RangedAudioParameter> parameterOf(const tavr::HostParameterInfo& p)
{
    using Kind = tavr::HostParameterInfo::Kind;
    const juce::ParameterID id{p.id, 0};
    switch (p.kind)
    {
    case Kind::toggle:
        // The table holds the default as a float; above 0.5 means on.
        return std::make_unique<juce::AudioParameterBool>(id, p.name, p.defaultValue > 0.5f);
    case Kind::choice:
    {
        juce::StringArray labels;
        for (int i = 0; i < p.labelCount; ++i)
            labels.add(p.labels[i]);
        // The default is an index into labels, counted from 0 and cut to an integer: 2.0 picks the
        // third label.
        return std::make_unique<juce::AudioParameterChoice>(id, p.name, labels,
                                                            static_cast<int>(p.defaultValue));
    }
    case Kind::continuous:
        break;
    }
    // An explicit range with interval 0: the short constructor would quantise to steps of 0.01.
    return std::make_unique<juce::AudioParameterFloat>(
        id, p.name, juce::NormalisableRange<float>(p.low, p.high, 0.0f), p.defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& p : tavr::hostParameterTable)
        layout.add(parameterOf(p));
    return layout;
}

} // namespace velto
