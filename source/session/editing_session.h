#pragma once

#include "engine/melody_exchange.h"
#include "model/melody.h"
#include "session/edit_history.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

namespace velto
{

// The melody being edited, its history and the hand-over to playback. Owned by the processor,
// so the history outlives the window; every part of the window edits through it and listens to
// it. It holds no window: it runs, and is tested, without one.
//
// Every command is one operation: the change is made on a copy, steps above the melody's top
// degree are lowered (a locked one refuses the whole change), the melody before it is recorded
// for undo, and the result goes to playback.
//
// The session is the one writer of the melody that plays (the `MelodyExchange`): the commands,
// UNDO and REDO, an opened phrase and a restored host project all reach playback through it.
//
// Threads: everything but `restore` and `playing` runs on the message thread. Hosts restore
// their projects on a thread of their choosing; a melody restored there plays from the next
// block on (a host runs blocks right after a restore and expects the project's notes), and
// becomes the working melody on the message thread, where the listeners hear of it. Until then
// `playing` returns it, so that a host saving right after restoring saves what it restored.
class EditingSession : private juce::AsyncUpdater
{
  public:
    class Listener
    {
      public:
        virtual ~Listener() = default;
        // The working melody or the history changed.
        virtual void sessionChanged() = 0;
        // A command was refused or reported on; the window shows the text for a while.
        virtual void sessionNotice(const juce::String& text) = 0;
    };

    // When a command records its undo step: always (GENERATE, a press in the roll: also when
    // nothing changes) or only when the melody changed (a setting).
    enum class Record
    {
        always,
        ifChanged,
    };

    explicit EditingSession(MelodyExchange& playback);
    ~EditingSession() override;

    const tavr::Melody& melody() const { return working; }
    const EditHistory& history() const { return undoHistory; }

    // One command. Returns false when it was refused (listeners then hear a notice) or changed
    // nothing under Record::ifChanged. During a gesture nothing is recorded: the gesture's start
    // did that.
    bool apply(const std::function<void(tavr::Melody&)>& change, Record record = Record::always);

    // A slider drag or a stroke in the roll: one undo step for all its changes, recorded when it
    // begins. A melody restored meanwhile becomes the working melody when it ends.
    void beginGesture();
    void endGesture();
    bool inGesture() const { return gesture; }

    void undo();
    void redo();

    // A loaded phrase: replaces the melody, one undo step brings the previous back. False, and
    // nothing changes, for an invalid melody.
    bool replace(const tavr::Melody& loaded);

    // A melody from outside the window (a restored host project): it plays, becomes the working
    // melody and starts the history afresh, unless it is the working melody already. Any thread
    // (see above). False, and nothing changes, for an invalid melody.
    bool restore(const tavr::Melody& restored);

    // The melody that plays, or a restored one on its way to the message thread. Any thread but
    // the audio thread.
    tavr::Melody playing() const;

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }

    // A message for the listeners' notice line.
    void notice(const juce::String& text);
    // What an edit of a locked step's pitch, or any click on one but Alt's, is told.
    static constexpr const char* lockedStepNotice = "This note is locked. Disable LOCK to edit its pitch.";

  private:
    void handleAsyncUpdate() override;
    void adoptRestored();
    void handOver();
    void changed();

    MelodyExchange& exchange;
    tavr::Melody working;
    EditHistory undoHistory;
    bool gesture = false;
    juce::ListenerList<Listener> listeners;

    // A restored melody not yet the working one: written by the host's thread, taken on the
    // message thread.
    mutable juce::SpinLock restoredLock;
    std::optional<tavr::Melody> restoredMelody;
};

} // namespace velto
