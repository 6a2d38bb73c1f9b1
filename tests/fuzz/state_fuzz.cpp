// setStateInformation on arbitrary bytes: a refused blob changes nothing in the processor; an
// accepted one leaves a state that saves and restores into a fresh processor unchanged.

#include "io/plugin_state.h"
#include "processor_fuzz.h"

#include <cstdint>

using velto_fuzz::require;
using velto_fuzz::Snapshot;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velto_fuzz::startFramework();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(tavr::maxStateBytes) + 16)
        return 0;
    static auto& processor = *new VeltoProcessor;
    // Local playback with a PLAY waiting: an accepted restore always asks to follow the host again.
    require(velto_test::playLocally(processor, velto::TransportRequest::play));
    const Snapshot before(processor);

    processor.setStateInformation(data, static_cast<int>(size));
    const Snapshot after(processor);
    if (after.transportRequest != velto::TransportRequest::followHost)
    {
        require(after == before);
        return 0;
    }

    // The next block follows the host: there is none, so nothing plays.
    velto_test::runBlock(processor);
    require(!processor.engine().status().playing() && !processor.engine().status().localOverride());
    require(tavr::isValid(after.melody));
    require(after.width >= tavr::minEditorWidth && after.width <= tavr::maxEditorWidth);
    require(after.height >= tavr::minEditorHeight && after.height <= tavr::maxEditorHeight);

    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    VeltoProcessor fresh;
    fresh.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    const Snapshot restored(fresh);
    require(restored.parameters == after.parameters);
    require(restored.melody == after.melody);
    require(restored.width == after.width && restored.height == after.height);
    juce::MemoryBlock again;
    fresh.getStateInformation(again);
    require(again == saved);
    return 0;
}
