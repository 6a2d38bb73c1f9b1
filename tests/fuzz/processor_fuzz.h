#pragma once

// What a refused input must leave alone in the processor, and the framework runtime the
// processor's parameter state needs.

#include "support/local_playback.h"
#include "support/processor_snapshot.h"

#include <array>
#include <cstdlib>

namespace velto_fuzz
{

using Snapshot = velto_test::ProcessorSnapshot;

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
