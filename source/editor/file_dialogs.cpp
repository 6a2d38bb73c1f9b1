/*
 * Carries a file command from its dialog to its effect. The call to open prepares a chooser and
 * returns; chosen runs later and either loads a phrase into the session or writes the session's
 * melody as a phrase or as MIDI. The file memory links these calls: its folder and phrase decide
 * where the next dialog starts, and the melody kept with the phrase tells whether it was edited
 * since. A cancelled dialog ends without a notice.
 */
#include "editor/file_dialogs.h"

#include "io/export_names.h"
#include "io/midi_export.h"
#include "io/phrase_file.h"
#include "io/refusal_notices.h"

namespace velto
{

FileDialogs::FileDialogs(EditingSession& editing, const PlaybackStatus& playback, FileMemory& files,
                         const ExportCycles& exportCycles,
                         std::function<void(const juce::String&)> showNotice)
    : session(editing), status(playback), memory(files), cycles(exportCycles), notice(std::move(showNotice))
{
}

double FileDialogs::tempoInUse() const
{
    // The proposed title, the MIDI export and the drag all take their tempo from here, so they
    // follow one rule.
    return status.tempoInUse(session.melody().tempo);
}

juce::File FileDialogs::startingPoint(tavr::FileAction action) const
{
    const juce::File last = memory.folder();
    // The remembered folder may be unset or deleted by now, so it counts only while it exists as a
    // directory.
    const juce::File folder =
        last.isDirectory() ? last : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const juce::String title =
        tavr::fileNameOf(tavr::phraseTitle(tavr::melodyForExport(session.melody(), tempoInUse())));
    switch (action)
    {
    case tavr::FileAction::saveMidi:
        return folder.getChildFile(title + ".mid");
    case tavr::FileAction::savePhrase:
        // An open phrase proposes its own file, even when another folder was used since.
        return memory.phrase != juce::File() ? memory.phrase : folder.getChildFile(title + ".velto");
    case tavr::FileAction::openPhrase:
        break;
    }
    return folder;
}

bool FileDialogs::editedSinceOpened() const
{
    // This compares contents instead of keeping a flag, so undoing back to the stored melody
    // clears the edited mark.
    return memory.phrase != juce::File() && session.melody() != memory.phraseMelody;
}

void FileDialogs::open(tavr::FileAction action)
{
    const tavr::FileDialogSettings dialog = tavr::fileDialogSettings(action);
    using Browser = juce::FileBrowserComponent;
    // Saving warns before it overwrites a file.
    const int flags = dialog.saves
                          ? Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting
                          : Browser::openMode | Browser::canSelectFiles;
    // The new chooser exists before the previous one goes.
    auto next = std::make_unique<juce::FileChooser>(dialog.title, startingPoint(action), dialog.pattern, true,
                                                    false, nullptr);
    chooser = std::move(next);
    // The chooser belongs to this object, so its callback never outlives it.
    chooser->launchAsync(flags, [this, action](const juce::FileChooser& finished)
                         { chosen(action, finished.getResult()); });
}

void FileDialogs::chosen(tavr::FileAction action, const juce::File& result)
{
    if (result == juce::File())
        return; // cancelled
    // The next dialog starts where this one ended, whatever the outcome.
    memory.setFolder(result.getParentDirectory());
    bool ok = false;
    switch (action)
    {
    case tavr::FileAction::openPhrase:
    {
        tavr::Melody loaded;
        // Reading goes into a local melody, so a refused file does not reach the session. A failed
        // read gives its own notice and returns, while a loaded phrase that the session turns down
        // ends in the general failure notice.
        const tavr::ReadResult read = tavr::loadPhraseFile(result, loaded);
        // UNDO goes back to the phrase that was open before.
        ok = read && session.replace(loaded);
        if (!read)
        {
            notice(tavr::phraseRefusedNotice(read));
            return;
        }
        if (ok)
        {
            // Updated only on success, so after a failed load the earlier phrase still counts as
            // the open one.
            memory.phrase = result;
            memory.phraseMelody = loaded;
        }
        break;
    }
    case tavr::FileAction::savePhrase:
    {
        // The file returned here, not the one picked, is both written and remembered, so the panel
        // names the file that was saved.
        const juce::File saved = tavr::phraseFileFor(result);
        ok = tavr::savePhraseFile(session.melody(), saved);
        if (ok)
        {
            memory.phrase = saved;
            memory.phraseMelody = session.melody();
        }
        break;
    }
    case tavr::FileAction::saveMidi:
        ok = tavr::saveMidiAs(session.melody(), tempoInUse(), result, cycles.cycles());
        break;
    }
    notice(ok ? tavr::fileSucceededNotice : tavr::fileFailedNotice);
}

void FileDialogs::dragOut(VeltoDragButton& source)
{
    const juce::String text = tavr::dragOutMidi(
        session.melody(), tempoInUse(),
        [&source](const juce::File& file)
        {
            return juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false,
                                                                              &source, nullptr);
        },
        cycles.cycles());
    // An empty text means there is nothing to report, and the notice callback is not called.
    if (text.isNotEmpty())
        notice(text);
}

} // namespace velto
