/*
 * Decides on display frames when to poll, and at each poll whether the plug-in state has to be
 * written. The keeper fetches the state text and the schedule compares it with the text last seen
 * and last written. After each write the schedule is told so, or it would report the same state as
 * due again.
 */
#include "plugin/standalone_keeper.h"

namespace velto
{

bool SaveSchedule::due(const juce::String& state, double nowMs)
{
    if (state.isEmpty())
        return false; // no processor at this moment
    if (state == lastWritten)
    {
        lastSeen = state; // changed and changed back: nothing to write
        return false;
    }
    // Must run before lastSeen is updated: equality here means this is the first unwritten change,
    // which starts the latestMs limit.
    if (lastSeen == lastWritten)
        firstChangeMs = nowMs;
    if (state != lastSeen)
        lastChangeMs = nowMs;
    lastSeen = state;
    // A single change seen at 1000 ms is due from 1300; a state that keeps changing is due from
    // 1750.
    return nowMs - lastChangeMs >= quietMs || nowMs - firstChangeMs >= latestMs;
}

void SaveSchedule::written(const juce::String& state)
{
    lastWritten = state;
    lastSeen = state;
}

StandaloneStateKeeper::StandaloneStateKeeper(juce::Component& window, std::function<bool()> mayHaveChanged,
                                             std::function<juce::String()> readState,
                                             std::function<void(const juce::String&)> writeState,
                                             const juce::String& written)
    : changed(std::move(mayHaveChanged)), read(std::move(readState)), write(std::move(writeState)),
      schedule(written), frames(&window, [this] { displayFrame(); })
{
}

void StandaloneStateKeeper::displayFrame()
{
    if (const double now = juce::Time::getMillisecondCounterHiRes(); now >= nextPollMs)
        poll(now);
}

void StandaloneStateKeeper::poll(double nowMs)
{
    // Both are asked at every poll, so that a change is never left unread.
    const bool mayHaveChanged = changed();
    // An empty text is read again even when no change is reported, because the last read may have
    // found no processor.
    if (mayHaveChanged || current.isEmpty())
        current = read();
    if (schedule.due(current, nowMs))
    {
        write(current);
        schedule.written(current);
    }
    // Asked after the write, so a state just saved drops straight back to the idle interval.
    nextPollMs = nowMs + (schedule.pending() ? pollMs : SaveSchedule::idlePollMs);
}

} // namespace velto
