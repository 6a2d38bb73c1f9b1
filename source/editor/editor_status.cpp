// Polling the processor: adopting outside melodies, the transport button, headline and tempo line.
#include "editor/velto_editor.h"
#include "engine/processor.h"

void VeltoEditor::timerCallback()
{
    // A melody that differs from the editor's copy is adopted whole. While a drag is in progress
    // this waits for a later tick, so the phrase does not change under the user's hand.
    const auto current = processor.melody();
    if (current != working && !dragging)
    {
        // Both stacks belong to the phrase being replaced. fileChosen copies the processor's
        // melody into working itself, so opening a file finds no difference here and keeps its
        // undo entry.
        undo.clear();
        redo.clear();
        working = current;
        sync();
    }

    const bool playing = processor.playing.load();
    const bool dawSync = processor.dawSync.load();
    const bool localOverride = processor.localOverride.load();

    playButton.setButtonText(playing ? "STOP" : "PLAY");

    juce::String status = "Ready to play";
    if (playing)
        status = (localOverride || !dawSync) ? "Preview playing" : "Playing with your DAW";
    statusLabel.setText(status, juce::dontSendNotification);

    settingSliders[5].setEnabled(!dawSync);
    settingLabels[13].setEnabled(!dawSync);

    if (clock() > noticeUntil)
    {
        noticeLabel.setText(juce::String(processor.currentBpm.load(), 1) + " BPM  /  " +
                                (dawSync ? "DAW tempo" : "Internal tempo") + "  /  " +
                                juce::String(working.length / 16) + " bars",
                            juce::dontSendNotification);
    }

    repaint();
}

void VeltoEditor::play()
{
    // This only leaves a request, replacing one still waiting. The button's text follows when a
    // later tick finds that playing has changed.
    processor.transportRequest.exchange(processor.playing.load() ? 2 : 1);
}
