#pragma once

#include "editor/drag_button.h"
#include "engine/playback_status.h"
#include "io/file_commands.h"
#include "session/editing_session.h"
#include "session/export_cycles.h"
#include "session/file_memory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velto
{

// SAVE MIDI, SAVE PHRASE, OPEN PHRASE and DRAG MIDI: the dialogs, what their results do, and
// the notices that report them. One dialog at a time: a new command replaces the open one.
class FileDialogs
{
  public:
    FileDialogs(EditingSession& session, const PlaybackStatus& status, FileMemory& memory,
                const ExportCycles& cycles, std::function<void(const juce::String&)> showNotice);

    // Opens the command's dialog. Its result arrives later, unless this object has gone.
    void open(tavr::FileAction action);
    // What a chosen file does; the empty file is a cancel and does nothing.
    void chosen(tavr::FileAction action, const juce::File& result);
    // The drag-out, started from the DRAG MIDI button's mouse handling.
    void dragOut(VeltoDragButton& source);

    // Where a command's dialog starts: the last folder used (else the home folder) and, for a
    // save, the name proposed: the open phrase file's, else the phrase's title.
    juce::File startingPoint(tavr::FileAction action) const;
    // The phrase file open in the window, empty for none, and whether the melody changed since.
    juce::File openPhraseFile() const { return memory.phrase; }
    bool editedSinceOpened() const;

    const juce::FileChooser* openDialog() const { return chooser.get(); }

  private:
    double tempoInUse() const;

    EditingSession& session;
    const PlaybackStatus& status;
    FileMemory& memory;
    const ExportCycles& cycles;
    std::function<void(const juce::String&)> notice;
    std::unique_ptr<juce::FileChooser> chooser;
};

} // namespace velto
