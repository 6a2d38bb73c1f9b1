#include "editor/file_bar.h"

#include "editor/compose_panel.h"
#include "editor/palette.h"

namespace velto
{

FileBar::FileBar(EditingSession& editing, const PlaybackStatus& status, ExportCycles& exportCycles,
                 std::function<void(const juce::String&)> showNotice)
    : WindowPart({24, 908, 1152, 94}), session(editing), cycles(exportCycles),
      dialogs(editing, status, exportCycles, std::move(showNotice))
{
    place(seedCaption, {40, 908, 52, 30});
    styleCaption(seedCaption, "SEED");
    seedCaption.setComponentID("seedCaption");
    place(seedEditor, {96, 908, 108, 30});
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
        {reverseButton, "reverse", {232, 908, 118, 30}, [this] { transform(tavr::Transform::reverse); }},
        {rotateButton, "rotate", {362, 908, 110, 30}, [this] { transform(tavr::Transform::rotate); }},
        {degreeUpButton, "degreeUp", {484, 908, 132, 30}, [this] { transform(tavr::Transform::degreeUp); }},
        {degreeDownButton,
         "degreeDown",
         {628, 908, 132, 30},
         [this] { transform(tavr::Transform::degreeDown); }},
        {openPhraseButton,
         "openPhrase",
         {40, 962, 144, 40},
         [this] { dialogs.open(tavr::FileAction::openPhrase); }},
        {savePhraseButton,
         "savePhrase",
         {196, 962, 144, 40},
         [this] { dialogs.open(tavr::FileAction::savePhrase); }},
        {saveMidiButton,
         "saveMidi",
         {632, 962, 148, 40},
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

    place(dragButton, {792, 962, 164, 40});
    dragButton.setComponentID("dragMidi");
    dragButton.setTooltip("Drag this melody as a MIDI file onto a DAW instrument track. SAVE MIDI is the "
                          "fallback.");
    dragButton.setColour(juce::TextButton::buttonColourId, juce::Colour{0xff285c61});
    dragButton.onDragOut = [this] { dialogs.dragOut(dragButton); };

    place(cyclesBox, {968, 962, 188, 40});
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
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    text(g, "Locked notes stay in place", captionColour, 13.0f, {788, 910, 368, 26},
         juce::Justification::centredRight);
    g.setFont(juce::Font(15.0f, juce::Font::bold));
    text(g, "04  Save & export", ink, 15.0f, {40, 938, 280, 22}, juce::Justification::centredLeft);
    text(g, "Drag MIDI to your instrument track", captionColour, 13.0f, {630, 938, 326, 22},
         juce::Justification::centredRight);
    text(g, "MIDI CYCLES", captionColour, 12.0f, {968, 938, 188, 22}, juce::Justification::centredLeft);
}

void FileBar::show(const tavr::Melody& m)
{
    seedEditor.setText(juce::String(m.seed), false);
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
