#pragma once

// What a refused input must leave alone in the processor, and the framework runtime the
// processor's parameter state needs.

#include "engine/processor.h"

#include <array>
#include <cstdlib>

namespace velto_fuzz
{

struct Snapshot
{
    std::array<float, 4> parameters{};
    juce::String parameterState;
    tavr::Melody melody;
    int32_t melodyVersion = 0, width = 0, height = 0, transportRequest = 0;
    bool playing = false, localOverride = false;

    explicit Snapshot(VeltoProcessor& p)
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

    bool operator==(const Snapshot& o) const
    {
        return parameters == o.parameters && parameterState == o.parameterState && melody == o.melody &&
               melodyVersion == o.melodyVersion && width == o.width && height == o.height &&
               transportRequest == o.transportRequest && playing == o.playing &&
               localOverride == o.localOverride;
    }
    bool operator!=(const Snapshot& o) const { return !(*this == o); }
};

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

// Started once and never shut down: the run ends with exit(), where the framework's shutdown
// would race the destruction of other statics.
inline void startFramework()
{
    static auto* framework = new juce::ScopedJuceInitialiser_GUI;
    juce::ignoreUnused(framework);
}

} // namespace velto_fuzz
