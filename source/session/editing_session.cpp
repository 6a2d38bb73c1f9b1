#include "session/editing_session.h"

#include "model/transforms.h"

namespace velto
{

namespace
{
// Where the session may run at once: on the message thread, under its lock, or where there is
// no message loop at all (a program without one has no other thread to wait for).
bool onMessageThread()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages == nullptr || messages->currentThreadHasLockedMessageManager();
}
} // namespace

EditingSession::EditingSession(MelodyExchange& playback) : exchange(playback), working(playback.melody()) {}

EditingSession::~EditingSession()
{
    cancelPendingUpdate();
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
    if (!gesture)
        undoHistory.checkpoint(working);
    working = next;
    handOver();
    changed();
    return true;
}

void EditingSession::beginGesture()
{
    undoHistory.checkpoint(working);
    gesture = true;
}

void EditingSession::endGesture()
{
    gesture = false;
    adoptRestored();
}

void EditingSession::undo()
{
    if (!undoHistory.undo(working))
        return;
    handOver();
    changed();
}

void EditingSession::redo()
{
    if (!undoHistory.redo(working))
        return;
    handOver();
    changed();
}

bool EditingSession::replace(const tavr::Melody& loaded)
{
    if (!exchange.offer(loaded))
        return false;
    undoHistory.replaced(working);
    working = loaded;
    changed();
    return true;
}

bool EditingSession::restore(const tavr::Melody& restored)
{
    {
        const juce::SpinLock::ScopedLockType hold(restoredLock);
        if (!exchange.offer(restored))
            return false;
        restoredMelody = restored;
    }
    if (onMessageThread())
        adoptRestored();
    else
        triggerAsyncUpdate();
    return true;
}

tavr::Melody EditingSession::playing() const
{
    const juce::SpinLock::ScopedLockType hold(restoredLock);
    return restoredMelody ? *restoredMelody : exchange.melody();
}

void EditingSession::handleAsyncUpdate()
{
    adoptRestored();
}

void EditingSession::adoptRestored()
{
    if (gesture)
        return; // endGesture comes back here
    std::optional<tavr::Melody> restored;
    {
        const juce::SpinLock::ScopedLockType hold(restoredLock);
        restored.swap(restoredMelody);
        // A command since the restore handed its melody over; the restored one plays again.
        if (restored && exchange.melody() != *restored)
            exchange.offer(*restored);
    }
    if (!restored || *restored == working)
        return;
    undoHistory.clear();
    working = *restored;
    changed();
}

void EditingSession::handOver()
{
    if (!exchange.offer(working))
    {
        working = exchange.melody();
        notice("Change rejected: unlock out-of-range notes first. Previous phrase preserved.");
    }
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
