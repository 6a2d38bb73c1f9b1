#include "engine/transport.h"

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
    return info;
}

HostInfo readHostInfo(juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return {};
    return checkHostPosition(playHead->getPosition());
}

Clock chooseClock(TransportMemory& memory, const HostInfo& host, bool follow, int32_t request,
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

    if (request != requestNone)
    {
        clock.resetSequencer = true;
        memory.localActive = request != requestFollowHost;
        memory.localPlay = request == requestPlay;
        clock.restartLocalClock = request == requestPlay;
    }

    memory.lastHostPlaying = hostPlaying;
    memory.lastSync = sync;

    clock.sync = sync;
    const double localPosition = clock.restartLocalClock ? 0.0 : internalPosition;
    if (memory.localActive)
    {
        clock.playing = memory.localPlay;
        clock.position = localPosition;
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

} // namespace velto
