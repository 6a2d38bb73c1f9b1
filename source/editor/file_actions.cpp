/*
 * Runs a file command in two stages: fileAction opens a dialog without blocking, and fileChosen
 * later acts on the file picked and reports the outcome. Opening a phrase goes through the
 * processor and is then copied back into the editor, while MIDI export and dragging work straight
 * from the editor's working melody. Dragging needs no dialog and shows a notice only when it gets
 * a text back.
 */
#include "editor/velto_editor.h"

#include "engine/processor.h"
#include "io/file_commands.h"

// SAVE MIDI, SAVE PHRASE, OPEN PHRASE and DRAG MIDI: the dialogs, what their results do, and
// the notices that report them.

void VeltoEditor::fileAction(int action)
{
    const tavr::FileDialogSettings dialog = tavr::fileDialogSettings(action);
    if (dialog.title == nullptr)
        return;
    // The new chooser exists before the previous one goes.
    auto next =
        std::make_unique<juce::FileChooser>(dialog.title, juce::File(), dialog.pattern, true, false, nullptr);
    chooser = std::move(next);
    chooser->launchAsync(
        dialog.flags,
        [safe = juce::Component::SafePointer<VeltoEditor>(this), action](const juce::FileChooser& finished)
        {
            // The safe pointer turns null once the editor is deleted, so a result arriving after
            // that is dropped.
            if (auto* editor = safe.getComponent())
                editor->fileChosen(action, finished.getResult());
        });
}

void VeltoEditor::fileChosen(int action, const juce::File& result)
{
    if (result == juce::File())
        return; // cancelled
    bool ok = false;
    switch (action)
    {
    case tavr::openPhraseCommand:
    {
        // Copied before working is overwritten, but pushed only after a successful load, so a
        // failed one leaves working and both stacks as they were.
        const tavr::Melody before = working;
        ok = processor.loadPhrase(result);
        if (ok)
        {
            // UNDO goes back to the phrase that was open before.
            undo.push_back(before);
            redo.clear();
            working = processor.melody();
            sync();
        }
        break;
    }
    case tavr::savePhraseCommand:
        ok = processor.savePhrase(tavr::phraseFileFor(result));
        break;
    case tavr::saveMidiCommand:
        ok = tavr::saveMidiAs(working, processor.currentBpm.load(), result);
        break;
    default:
        return;
    }
    showNotice(ok ? tavr::fileSucceededNotice : tavr::fileFailedNotice);
}

void VeltoEditor::dragOut()
{
    const juce::String notice =
        tavr::dragOutMidi(working, processor.currentBpm.load(),
                          [this](const juce::File& file) { return startExternalDrag(file); });
    if (notice.isNotEmpty())
        showNotice(notice);
}

bool VeltoEditor::startExternalDrag(const juce::File& file)
{
    // The false argument lets the drop target copy the file but not move it.
    return juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false,
                                                                      &dragButton, nullptr);
}
