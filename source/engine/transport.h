#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace velto
{

// What the host reports about its transport, after the plausibility checks.
struct HostInfo
{
    bool valid = false;
    double ppq = 0.0;
    double bpm = 0.0;
    bool playing = false;
};

// Reads the play head's position. Anything that fails the checks (no play head or position, no
// PPQ or BPM, a PPQ that is not finite or not below 1e9 in magnitude, a BPM outside 20..400)
// counts as no host at all.
HostInfo readHostInfo(juce::AudioPlayHead* playHead);
HostInfo checkHostPosition(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);

// Requests to the audio thread through the processor's transportRequest.
enum TransportRequest : int32_t
{
    requestNone = 0,
    requestPlay = 1,
    requestStop = 2,
    requestFollowHost = 3,
};

// The transport memory the audio thread keeps across blocks.
struct TransportMemory
{
    bool localActive = false;
    bool localPlay = false;
    bool lastSync = false;
    bool lastHostPlaying = false;
};

// The clock that drives one block.
struct Clock
{
    bool sync = false;     // tempo and position come from the host
    bool playing = false;  // the sequencer plays in this block
    double position = 0.0; // beat of the block's first sample
    double tempo = 0.0;    // beats per minute
    bool advances = false; // the processor's own clock moves on after the block
    bool resetSequencer = false;
    bool restartLocalClock = false; // the processor's clock restarts at beat 0 before the block
};

// Decides the block's clock from the host, the "follow" setting, a taken request and the
// transport memory, which it updates. internalPosition is the processor's own clock.
Clock chooseClock(TransportMemory& memory, const HostInfo& host, bool follow, int32_t request,
                  double internalPosition, double melodyTempo);

} // namespace velto
