#pragma once

#include "engine/transport_requests.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <limits>

namespace velto
{

// A host that reports no sample position.
constexpr int64_t unknownSample = std::numeric_limits<int64_t>::min();

// What the host reports about its transport, after the plausibility checks.
struct HostInfo
{
    bool valid = false;
    double ppq = 0.0;
    double bpm = 0.0;
    bool playing = false;
    int64_t sample = unknownSample; // the host's sample position, when it reports one
};

// Reads the play head's position. Anything that fails the checks (no play head or position, no
// PPQ or BPM, a PPQ that is not finite or not below 1e9 in magnitude, a BPM outside 20..400)
// counts as no host at all.
HostInfo readHostInfo(juce::AudioPlayHead* playHead);
HostInfo checkHostPosition(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);

// The transport memory the audio thread keeps across blocks.
struct TransportMemory
{
    bool localActive = false;
    bool localPlay = false;
    bool lastSync = false;
    bool lastHostPlaying = false;
    // Where the host's previous block ended on its sample timeline, its length and tempo.
    int64_t nextHostSample = unknownSample;
    int lastHostSamples = 0;
    double lastHostBpm = 0.0;
};

// The clock that drives one block.
struct Clock
{
    bool sync = false;              // tempo and position come from the host
    bool playing = false;           // the sequencer plays in this block
    double position = 0.0;          // beat of the block's first sample
    double tempo = 0.0;             // beats per minute
    int64_t sample = unknownSample; // the host's sample position of the block's first sample
    bool advances = false;          // the processor's own clock moves on after the block
    bool resetSequencer = false;
    bool restartLocalClock = false; // the processor's clock restarts at beat 0 before the block
};

// Decides the block's clock from the host, the "follow" setting, a taken request and the
// transport memory, which it updates. internalPosition is the processor's own clock.
Clock chooseClock(TransportMemory& memory, const HostInfo& host, bool follow, TransportRequest request,
                  double internalPosition, double melodyTempo);

// How much further than the sequencer's tolerance this block's reported position may lie from
// where the previous block ended and still continue it: when the host's sample position goes
// on exactly, a tempo change inside the previous block moved its beat position by up to that
// block's length times the change. Zero otherwise. Updates the memory for the next block.
double continuitySlack(TransportMemory& memory, const HostInfo& host, int numSamples, double sampleRate);

} // namespace velto
