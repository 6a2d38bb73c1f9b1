/*
 * Turns the host's play head report and local transport requests into the one clock that drives a
 * block. The report is first filtered into a HostInfo, then chooseClock weighs it against the
 * follow setting, a request and what the previous block left in TransportMemory. continuitySlack
 * uses other fields of that same memory, so one instance has to be carried from block to block.
 */
#include "engine/transport.h"

#include <algorithm>
#include <cmath>

namespace velto
{

HostInfo checkHostPosition(const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    HostInfo info;
    if (!position.hasValue())
        return info;
    const auto ppq = position->getPpqPosition();
    const auto bpm = position->getBpm();
    if (!ppq.hasValue() || !bpm.hasValue())
        return info;
    if (!std::isfinite(*ppq) || std::abs(*ppq) >= 1000000000.0)
        return info;
    if (!std::isfinite(*bpm) || *bpm < 20.0 || *bpm > 400.0)
        return info;
    info.valid = true;
    info.ppq = *ppq;
    info.bpm = *bpm;
    info.playing = position->getIsPlaying();
    // Far beyond any real session, and kept clear of overflow when blocks are added to it.
    constexpr int64_t sampleLimit = int64_t{1} << 62;
    // An absent or out-of-range sample position does not make the host invalid. It stays
    // unknownSample, and continuitySlack then allows nothing extra.
    if (const auto sample = position->getTimeInSamples();
        sample.hasValue() && std::abs(*sample) < sampleLimit)
        info.sample = *sample;
    return info;
}

HostInfo readHostInfo(juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return {};
    return checkHostPosition(playHead->getPosition());
}

Clock chooseClock(TransportMemory& memory, const HostInfo& host, bool follow, TransportRequest request,
                  double internalPosition, double melodyTempo)
{
    Clock clock;
    const bool sync = follow && host.valid;
    const bool hostPlaying = host.valid && host.playing;
    const double hostPpq = host.valid ? host.ppq : 0.0;

    if (sync != memory.lastSync)
        clock.resetSequencer = true;

    // A host start or stop while following, or starting to follow a playing host, ends any
    // local override.
    if (sync &&
        ((memory.lastSync && hostPlaying != memory.lastHostPlaying) || (!memory.lastSync && hostPlaying)))
    {
        clock.resetSequencer = true;
        memory.localActive = false;
        memory.localPlay = false;
    }

    // Handled after the host's own change, so a request in the same block wins: play leaves
    // localActive true even when the host has just started.
    if (request != TransportRequest::none)
    {
        clock.resetSequencer = true;
        memory.localActive = request != TransportRequest::followHost;
        memory.localPlay = request == TransportRequest::play;
        clock.restartLocalClock = request == TransportRequest::play;
    }

    // Stored only now because the comparisons above need the previous block's values.
    memory.lastHostPlaying = hostPlaying;
    memory.lastSync = sync;

    clock.sync = sync;
    const double localPosition = clock.restartLocalClock ? 0.0 : internalPosition;
    if (memory.localActive)
    {
        clock.playing = memory.localPlay;
        clock.position = localPosition;
        // An override while following borrows only the host's tempo: with the host at beat 37 and
        // 120 BPM, play starts at beat 0 and runs at 120.
        clock.tempo = sync ? host.bpm : melodyTempo;
        clock.advances = memory.localPlay;
    }
    else if (sync)
    {
        clock.playing = hostPlaying;
        clock.position = hostPpq;
        clock.tempo = host.bpm;
    }
    else
    {
        clock.playing = false;
        clock.position = localPosition;
        clock.tempo = melodyTempo;
    }
    return clock;
}

double continuitySlack(TransportMemory& memory, const HostInfo& host, int numSamples, double sampleRate)
{
    const bool reported = host.valid && host.sample != unknownSample;
    double slack = 0.0;
    // For 480 samples at 48000 Hz and a change from 120 to 126 BPM this gives 480 * 6 / (60 *
    // 48000) = 0.001 beats.
    if (reported && host.sample == memory.nextHostSample && sampleRate > 0.0)
        slack = memory.lastHostSamples * std::abs(host.bpm - memory.lastHostBpm) / (60.0 * sampleRate);
    memory.nextHostSample = reported ? host.sample + std::max(0, numSamples) : unknownSample;
    memory.lastHostSamples = numSamples;
    memory.lastHostBpm = host.bpm;
    return slack;
}

} // namespace velto
