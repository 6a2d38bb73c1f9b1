#include "editor/file_dialogs.h"

#include "io/phrase_file.h"
#include "io/refusal_notices.h"

namespace velto
{

FileDialogs::FileDialogs(EditingSession& editing, const PlaybackStatus& playback,
                         const ExportCycles& exportCycles,
                         std::function<void(const juce::String&)> showNotice)
    : session(editing), status(playback), cycles(exportCycles), notice(std::move(showNotice))
{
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
    auto next =
        std::make_unique<juce::FileChooser>(dialog.title, juce::File(), dialog.pattern, true, false, nullptr);
    chooser = std::move(next);
    // The chooser belongs to this object, so its callback never outlives it.
    chooser->launchAsync(flags, [this, action](const juce::FileChooser& finished)
                         { chosen(action, finished.getResult()); });
}

void FileDialogs::chosen(tavr::FileAction action, const juce::File& result)
{
    if (result == juce::File())
        return; // cancelled
    bool ok = false;
    switch (action)
    {
    case tavr::FileAction::openPhrase:
    {
        tavr::Melody loaded;
        const tavr::ReadResult read = tavr::loadPhraseFile(result, loaded);
        // UNDO goes back to the phrase that was open before.
        ok = read && session.replace(loaded);
        if (!read)
        {
            notice(tavr::phraseRefusedNotice(read));
            return;
        }
        break;
    }
    case tavr::FileAction::savePhrase:
        ok = tavr::savePhraseFile(session.melody(), tavr::phraseFileFor(result));
        break;
    case tavr::FileAction::saveMidi:
        ok = tavr::saveMidiAs(session.melody(), status.bpm(), result, cycles.cycles());
        break;
    }
    notice(ok ? tavr::fileSucceededNotice : tavr::fileFailedNotice);
}

void FileDialogs::dragOut(VeltoDragButton& source)
{
    const juce::String text = tavr::dragOutMidi(
        session.melody(), status.bpm(),
        [&source](const juce::File& file)
        {
            return juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false,
                                                                              &source, nullptr);
        },
        cycles.cycles());
    if (text.isNotEmpty())
        notice(text);
}

} // namespace velto
