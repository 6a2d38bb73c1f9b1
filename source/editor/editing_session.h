#pragma once

#include "editor/edit_history.h"
#include "engine/melody_exchange.h"
#include "model/melody.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace velto
{

// The melody being edited, its history and the hand-over to playback. Owned by the processor,
// so the history outlives the window; every part of the window edits through it and listens to
// it. Message thread only.
//
// Every command is one operation: the change is made on a copy, steps above the melody's top
// degree are lowered (a locked one refuses the whole change), the melody before it is recorded
// for undo, and the result goes to playback.
class EditingSession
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

    const tavr::Melody& melody() const { return working; }
    const EditHistory& history() const { return steps; }

    // One command. Returns false when it was refused (listeners then hear a notice) or changed
    // nothing under Record::ifChanged. During a gesture nothing is recorded: the gesture's start
    // did that.
    bool apply(const std::function<void(tavr::Melody&)>& change, Record record = Record::always);

    // A slider drag or a stroke in the roll: one undo step for all its changes, recorded when it
    // begins. A melody changed outside is not adopted while one runs.
    void beginGesture();
    void endGesture();
    bool inGesture() const { return gesture; }

    void undo();
    void redo();

    // A loaded phrase: replaces the melody, one undo step brings the previous back.
    bool replace(const tavr::Melody& loaded);

    // Adopts a melody that reached playback from outside (a restored host project), which
    // starts the history afresh. Cheap when nothing changed: a version number is compared.
    void refresh();

    void addListener(Listener* l) { listeners.add(l); }
    void removeListener(Listener* l) { listeners.remove(l); }

    // A message for the listeners' notice line.
    void notice(const juce::String& text);
    // What an edit of a locked step's pitch, or any click on one but Alt's, is told.
    static constexpr const char* lockedStepNotice = "This note is locked. Disable LOCK to edit its pitch.";

  private:
    void handOver();
    void changed();

    MelodyExchange& exchange;
    tavr::Melody working;
    EditHistory steps;
    int32_t seenVersion = 0;
    bool gesture = false;
    juce::ListenerList<Listener> listeners;
};

} // namespace velto
