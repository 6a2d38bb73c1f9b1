/*
 * Runs each edit through one path: change a copy, lower it to the range, record the old melody,
 * hand the new one to playback, then tell the listeners. Undo, redo and loading join that path at
 * the hand-over. The version last seen from the exchange separates the session's own hand-overs
 * from melodies that arrived from outside.
 */
#include "editor/editing_session.h"

#include "model/transforms.h"

namespace velto
{

EditingSession::EditingSession(MelodyExchange& playback)
    : exchange(playback), working(playback.melody()), seenVersion(playback.version())
{
}

bool EditingSession::apply(const std::function<void(tavr::Melody&)>& change, Record record)
{
    tavr::Melody next = working;
    change(next);
    if (!tavr::lowerToRange(next))
    {
        notice("Unlock out-of-range steps before reducing range or changing scale.");
        changed(); // the controls show the melody as it still is
        return false;
    }
    if (record == Record::ifChanged && next == working)
        return false;
    // A gesture already recorded its starting melody, so further checkpoints would split one drag
    // into many undo steps.
    if (!gesture)
        steps.checkpoint(working);
    working = next;
    handOver();
    changed();
    return true;
}

void EditingSession::beginGesture()
{
    steps.checkpoint(working);
    gesture = true;
}

void EditingSession::endGesture()
{
    gesture = false;
}

void EditingSession::undo()
{
    if (!steps.undo(working))
        return;
    handOver();
    changed();
}

void EditingSession::redo()
{
    if (!steps.redo(working))
        return;
    handOver();
    changed();
}

bool EditingSession::replace(const tavr::Melody& loaded)
{
    if (!exchange.offer(loaded))
        return false;
    // Recorded only after playback accepted the phrase, so a refused load leaves history and
    // melody as they were.
    steps.replaced(working);
    working = loaded;
    seenVersion = exchange.version();
    changed();
    return true;
}

void EditingSession::refresh()
{
    if (gesture || exchange.version() == seenVersion)
        return;
    seenVersion = exchange.version();
    const tavr::Melody outside = exchange.melody();
    // The version can move while the melody stays equal; returning here keeps the undo history in
    // that case.
    if (outside == working)
        return;
    steps.clear();
    working = outside;
    changed();
}

void EditingSession::handOver()
{
    if (!exchange.offer(working))
    {
        working = exchange.melody();
        notice("Change rejected: unlock out-of-range notes first. Previous phrase preserved.");
    }
    // Read after the offer, so refresh does not take this hand-over for an outside change and
    // clear the history.
    seenVersion = exchange.version();
}

void EditingSession::changed()
{
    listeners.call([](Listener& l) { l.sessionChanged(); });
}

void EditingSession::notice(const juce::String& text)
{
    listeners.call([&text](Listener& l) { l.sessionNotice(text); });
}

} // namespace velto
