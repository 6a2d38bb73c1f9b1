/*
 * Lays out and wires the panel that opens, saves and exports the phrase. Clicks go to the dialogs
 * object, whose notices come back through a callback that passes the text on and then refreshes
 * the panel from the session. The cycle box writes to a shared export setting that the dialogs
 * read at the moment of export. In the other direction, show and showCycles fill the file label
 * and the cycle box without sending change messages.
 */
#include "editor/file_bar.h"

#include "editor/palette.h"

namespace velto
{

// The callback given to dialogs uses this panel's other members. The FileDialogs constructor only
// stores it, so it does not run before the panel is complete.
FileBar::FileBar(EditingSession& editing, const PlaybackStatus& status, FileMemory& memory,
                 ExportCycles& exportCycles, std::function<void(const juce::String&)> showNotice)
    : SectionPanel("04  Save & export"), session(editing), seedAndTransforms(editing), cycles(exportCycles),
      // Every file command ends with a notice; the open file's name may have changed with it.
      dialogs(editing, status, memory, exportCycles,
              [this, showNotice = std::move(showNotice)](const juce::String& text)
              {
                  showNotice(text);
                  show(session.melody());
              })
{
    addAndMakeVisible(phraseFileLabel);
    phraseFileLabel.setComponentID("phraseFile");
    phraseFileLabel.setColour(juce::Label::textColourId, infoColour);
    phraseFileLabel.setFont(juce::Font(13.0f, juce::Font::plain));
    seedAndTransforms.addTo(*this);
    setUpFileCommands();
    setUpMidiExport();
}

void FileBar::setUpFileCommands()
{
    // The tuples hold references because buttons cannot be copied and the loop has to set up the
    // members themselves.
    const std::tuple<juce::TextButton&, const char*, tavr::FileAction> commands[] = {
        {openPhraseButton, "openPhrase", tavr::FileAction::openPhrase},
        {savePhraseButton, "savePhrase", tavr::FileAction::savePhrase},
        {saveMidiButton, "saveMidi", tavr::FileAction::saveMidi},
    };
    for (const auto& [button, id, action] : commands)
    {
        addAndMakeVisible(button);
        button.setComponentID(id);
        button.setName(button.getButtonText());
        button.setWantsKeyboardFocus(true);
        // The action is copied into the callback, since this table is gone once the function
        // returns.
        button.onClick = [this, action = action] { dialogs.open(action); };
    }
}

void FileBar::setUpMidiExport()
{
    addAndMakeVisible(dragButton);
    dragButton.setComponentID("dragMidi");
    dragButton.setTooltip("Drag this melody as a MIDI file onto a DAW instrument track. SAVE MIDI is the "
                          "fallback.");
    dragButton.setColour(juce::TextButton::buttonColourId, dragColour);

    addAndMakeVisible(cyclesBox);
    cyclesBox.setComponentID("exportCycles");
    cyclesBox.setName("MIDI cycles");
    cyclesBox.setTooltip("How many cycles of the phrase SAVE MIDI and DRAG MIDI write. Steps with a chance "
                         "play in the same cycles as in playback, so the file holds what you hear.");
    // The count itself is the item id, so a selection is stored and shown again without a lookup.
    // A choice of 0 would not work, as that id means no selection.
    for (const int n : tavr::exportCycleChoices)
        cyclesBox.addItem(juce::String(n) + (n == 1 ? " cycle" : " cycles"), n);
    cyclesBox.setSelectedId(cycles.cycles(), juce::dontSendNotification);
    cyclesBox.onChange = [this] { cycles.store(cyclesBox.getSelectedId()); };
}

void FileBar::resized()
{
    phraseFileLabel.setBounds(226, 12, 370, 24);
    seedAndTransforms.setBounds({margin, 40, 920, 28});
    // The phrase files from the left edge, the MIDI exports against the right one.
    openPhraseButton.setBounds(margin, 72, 144, 32);
    savePhraseButton.setBounds(openPhraseButton.getRight() + 12, 72, 144, 32);
    // These three are placed from the right edge inwards, each from its neighbour, so their order
    // matters. In a panel 960 wide the box starts at 752, the drag button at 576 and SAVE MIDI at
    // 416.
    cyclesBox.setBounds(getWidth() - 20 - 188, 72, 188, 32);
    dragButton.setBounds(cyclesBox.getX() - 12 - 164, 72, 164, 32);
    saveMidiButton.setBounds(dragButton.getX() - 12 - 148, 72, 148, 32);
}

void FileBar::paint(juce::Graphics& g)
{
    SectionPanel::paint(g);
    seedAndTransforms.paint(g);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    // The caption ends level with the drag button: with that right edge at 740 it spans 414 to
    // 740.
    text(g, "Drag MIDI to your instrument track", captionColour, 13.0f,
         {dragButton.getRight() - 326, 12, 326, 22}, juce::Justification::centredRight);
    text(g, "MIDI CYCLES", captionColour, 12.0f,
         cyclesBox.getBounds().withY(cyclesBox.getY() - 30).withHeight(24), juce::Justification::centredLeft);
}

void FileBar::show(const tavr::Melody& m)
{
    seedAndTransforms.show(m);
    // With no phrase file open the label is emptied, and the edited mark is not asked for.
    const juce::File open = dialogs.openPhraseFile();
    phraseFileLabel.setText(open == juce::File()
                                ? juce::String()
                                : open.getFileName() + (dialogs.editedSinceOpened() ? " (edited)" : ""),
                            juce::dontSendNotification);
    showCycles();
}

void FileBar::showCycles()
{
    // Sent silently, or onChange would store the value that was just read from there.
    cyclesBox.setSelectedId(cycles.cycles(), juce::dontSendNotification);
}

} // namespace velto
