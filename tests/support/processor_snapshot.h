#pragma once

// Everything in the processor that a refused restore or phrase load must leave alone.

#include "engine/processor.h"

#include <array>

namespace velto_test
{

struct ProcessorSnapshot
{
    std::array<float, 4> parameters{};
    juce::String parameterState;
    tavr::Melody melody;
    int32_t melodyVersion = 0, width = 0, height = 0, transportRequest = 0;
    bool playing = false, localOverride = false;

    explicit ProcessorSnapshot(VeltoProcessor& p)
    {
        const char* const ids[] = {"follow", "monitor", "level", "tone"};
        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i] = p.valueTreeState.getRawParameterValue(ids[i])->load();
        parameterState = p.valueTreeState.copyState().toXmlString();
        melody = p.melody();
        melodyVersion = p.melodyVersion;
        width = p.editorWidth;
        height = p.editorHeight;
        transportRequest = p.transportRequest;
        playing = p.playing;
        localOverride = p.localOverride;
    }

    bool operator==(const ProcessorSnapshot& o) const
    {
        return parameters == o.parameters && parameterState == o.parameterState && melody == o.melody &&
               melodyVersion == o.melodyVersion && width == o.width && height == o.height &&
               transportRequest == o.transportRequest && playing == o.playing &&
               localOverride == o.localOverride;
    }
    bool operator!=(const ProcessorSnapshot& o) const { return !(*this == o); }
};

} // namespace velto_test
