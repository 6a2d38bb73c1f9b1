#include "editor/file_bar.h"

#include "editor/compose_panel.h"
#include "editor/palette.h"

namespace velto
{

FileBar::FileBar(EditingSession& editing, const PlaybackStatus& status, FileMemory& memory,
                 ExportCycles& exportCycles, std::function<void(const juce::String&)> showNotice)
    : SectionPanel({24, 900, 1152, 110}, "04  Save & export"), session(editing), cycles(exportCycles),
      // Every file command ends with a notice; the open file's name may have changed with it.
      dialogs(editing, status, memory, exportCycles,
              [this, showNotice = std::move(showNotice)](const juce::String& text)
              {
                  showNotice(text);
                  show(session.melody());
              })
{
    place(phraseFileLabel, {250, 912, 370, 24});
    phraseFileLabel.setComponentID("phraseFile");
    phraseFileLabel.setColour(juce::Label::textColourId, infoColour);
    phraseFileLabel.setFont(juce::Font(13.0f, juce::Font::plain));

    place(seedCaption, {40, 940, 52, 28});
    styleCaption(seedCaption, "SEED");
    seedCaption.setComponentID("seedCaption");
    place(seedEditor, {96, 940, 108, 28});
    seedEditor.setComponentID("seed");
    seedEditor.setName("Generation seed");
    seedEditor.setTooltip(
        "Reproducible generation number. Generate and Variation advance it. The same seed and "
        "settings always give the same melody; a typed seed is where the next Generate "
        "starts, composing from the seed after it.");
    seedEditor.setFont(juce::Font(14.0f, juce::Font::plain));
    seedEditor.setInputRestrictions(10, "0123456789");
    seedEditor.onReturnKey = [this] { seedEntered(); };
    seedEditor.onFocusLost = [this] { seedEntered(); };

    struct Command
    {
        juce::TextButton& button;
        const char* id;
        juce::Rectangle<int> bounds;
        std::function<void()> run;
    };
    const Command commands[] = {
        {reverseButton, "reverse", {232, 940, 118, 28}, [this] { transform(tavr::Transform::reverse); }},
        {rotateButton, "rotate", {362, 940, 110, 28}, [this] { transform(tavr::Transform::rotate); }},
        {degreeUpButton, "degreeUp", {484, 940, 132, 28}, [this] { transform(tavr::Transform::degreeUp); }},
        {degreeDownButton,
         "degreeDown",
         {628, 940, 132, 28},
         [this] { transform(tavr::Transform::degreeDown); }},
        {openPhraseButton,
         "openPhrase",
         {40, 972, 144, 32},
         [this] { dialogs.open(tavr::FileAction::openPhrase); }},
        {savePhraseButton,
         "savePhrase",
         {196, 972, 144, 32},
         [this] { dialogs.open(tavr::FileAction::savePhrase); }},
        {saveMidiButton,
         "saveMidi",
         {632, 972, 148, 32},
         [this] { dialogs.open(tavr::FileAction::saveMidi); }},
    };
    for (const auto& c : commands)
    {
        place(c.button, c.bounds);
        c.button.setComponentID(c.id);
        c.button.setName(c.button.getButtonText());
        c.button.setWantsKeyboardFocus(true);
        c.button.onClick = c.run;
    }

    place(dragButton, {792, 972, 164, 32});
    dragButton.setComponentID("dragMidi");
    dragButton.setTooltip("Drag this melody as a MIDI file onto a DAW instrument track. SAVE MIDI is the "
                          "fallback.");
    dragButton.setColour(juce::TextButton::buttonColourId, juce::Colour{0xff285c61});
    dragButton.onDragOut = [this] { dialogs.dragOut(dragButton); };

    place(cyclesBox, {968, 972, 188, 32});
    cyclesBox.setComponentID("exportCycles");
    cyclesBox.setName("MIDI cycles");
    cyclesBox.setTooltip("How many cycles of the phrase SAVE MIDI and DRAG MIDI write. Steps with a chance "
                         "play in the same cycles as in playback, so the file holds what you hear.");
    for (const int n : tavr::exportCycleChoices)
        cyclesBox.addItem(juce::String(n) + (n == 1 ? " cycle" : " cycles"), n);
    cyclesBox.setSelectedId(cycles.cycles(), juce::dontSendNotification);
    cyclesBox.onChange = [this] { cycles.store(cyclesBox.getSelectedId()); };
}

void FileBar::paint(juce::Graphics& g)
{
    SectionPanel::paint(g);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    text(g, "Locked notes stay in place", captionColour, 13.0f, {772, 942, 188, 24},
         juce::Justification::centredRight);
    text(g, "Drag MIDI to your instrument track", captionColour, 13.0f, {630, 912, 326, 22},
         juce::Justification::centredRight);
    text(g, "MIDI CYCLES", captionColour, 12.0f, {968, 942, 188, 24}, juce::Justification::centredLeft);
}

void FileBar::show(const tavr::Melody& m)
{
    seedEditor.setText(juce::String(m.seed), false);
    const juce::File open = dialogs.openPhraseFile();
    phraseFileLabel.setText(open == juce::File()
                                ? juce::String()
                                : open.getFileName() + (dialogs.editedSinceOpened() ? " (edited)" : ""),
                            juce::dontSendNotification);
    showCycles();
}

void FileBar::showCycles()
{
    cyclesBox.setSelectedId(cycles.cycles(), juce::dontSendNotification);
}

void FileBar::transform(tavr::Transform t)
{
    session.apply([t](tavr::Melody& m) { tavr::transformSteps(m, t); });
}

void FileBar::seedEntered()
{
    const auto seed = seedEditor.getText().getLargeIntValue();
    // Anything but 1..4294967295 puts the current seed back into the field.
    if (seed < 1 || seed > 4294967295LL ||
        !session.apply([seed](tavr::Melody& m) { m.seed = static_cast<uint32_t>(seed); },
                       EditingSession::Record::ifChanged))
        show(session.melody());
}

} // namespace velto
