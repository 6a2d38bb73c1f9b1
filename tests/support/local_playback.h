#pragma once

// A processor in local playback, as the engine publishes it: the status changes only in a
// block, so tests that need it playing run one.

#include "plugin/velto_processor.h"

namespace velto_test
{

// One block without a host, as a stand-alone run would play it.
inline void runBlock(VeltoProcessor& p, int samples = 512)
{
    juce::AudioBuffer<float> buffer(2, samples);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}

// Prepares the processor, starts local playback with a block and leaves `waiting` as the next
// request. Returns whether the engine published the local playback.
inline bool playLocally(VeltoProcessor& p, velto::TransportRequest waiting)
{
    p.prepareToPlay(48000.0, 512);
    p.engine().requests().post(velto::TransportRequest::play);
    runBlock(p);
    p.engine().requests().post(waiting);
    return p.engine().status().playing() && p.engine().status().localOverride();
}

} // namespace velto_test
