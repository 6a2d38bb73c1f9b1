/*
 * Copies a processor's observable state into plain values on construction, so that a test can take
 * one copy before an operation and another after it and compare the two.
 */
#pragma once

// Everything a refused state or phrase must leave as it was.

#include "plugin/velto_processor.h"

#include <array>

namespace velto_test
{

struct ProcessorSnapshot
{
    std::array<float, 4> parameters{};
    juce::String parameterState;
    tavr::Melody melody;
    int32_t melodyVersion = 0, width = 0, height = 0;
    velto::TransportRequest transportRequest = velto::TransportRequest::none;
    bool playing = false, localOverride = false;

    explicit ProcessorSnapshot(VeltoProcessor& p)
    {
        // As many ids as `parameters` has elements, since its size bounds the loop; an unknown id
        // would give a null pointer to load from.
        const char* const ids[] = {"follow", "monitor", "level", "tone"};
        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i] = p.parameterState().getRawParameterValue(ids[i])->load();
        parameterState = p.parameterState().copyState().toXmlString();
        melody = p.melody();
        // Compared as well as the melody, so a new version number counts as a change even when the
        // notes are equal.
        melodyVersion = p.engine().melodies().version();
        width = p.windowSize().width();
        height = p.windowSize().height();
        transportRequest = p.engine().requests().waiting();
        // The engine publishes these two in a block; until one runs, a posted request shows only
        // in `transportRequest`.
        playing = p.engine().status().playing();
        localOverride = p.engine().status().localOverride();
    }

    bool operator==(const ProcessorSnapshot& o) const
    {
        // Floats compare exactly, without a tolerance.
        return parameters == o.parameters && parameterState == o.parameterState && melody == o.melody &&
               melodyVersion == o.melodyVersion && width == o.width && height == o.height &&
               transportRequest == o.transportRequest && playing == o.playing &&
               localOverride == o.localOverride;
    }
    bool operator!=(const ProcessorSnapshot& o) const { return !(*this == o); }
};

} // namespace velto_test
