#include "editor/compose_panel.h"

#include "editor/palette.h"
#include "model/commands.h"
#include "model/compose.h"

namespace velto
{

void styleCaption(juce::Label& caption, const juce::String& text)
{
    caption.setText(text, juce::dontSendNotification);
    caption.setColour(juce::Label::textColourId, captionColour);
    caption.setFont(juce::Font(13.0f, juce::Font::plain));
}

ComposePanel::ComposePanel(EditingSession& editing)
    : SectionPanel({24, 196, 1152, 172}, "01  Compose a melody"), session(editing)
{
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& control = settingBoxes[i];
        const int x = 40 + 280 * static_cast<int>(i % 4);
        const int y = 242 + 62 * static_cast<int>(i / 4);
        place(captions[i], {x, y, 264, 18});
        styleCaption(captions[i], control.caption);
        captions[i].setComponentID(juce::String(tavr::info(control.setting).name) + "Caption");
        auto& box = boxes[i];
        place(box, {x, y + 20, 264, 30});
        box.setComponentID(tavr::info(control.setting).name);
        box.setName(control.caption);
        box.setTooltip(control.tooltip);
        int id = 1;
        for (const char* label : tavr::labels(control.setting))
            box.addItem(label, id++);
        box.onChange = [this, &box, setting = control.setting]
        {
            const int32_t value = tavr::valueAt(setting, box.getSelectedId() - 1);
            session.apply([setting, value](tavr::Melody& m) { tavr::valueOf(m, setting) = value; },
                          EditingSession::Record::ifChanged);
        };
    }

    place(startBox, {532, 204, 328, 34});
    startBox.setComponentID("startingPoint");
    for (const auto& point : tavr::startingPoints)
        startBox.addItem(point.name, point.id);
    startBox.setSelectedId(1, juce::dontSendNotification);
    startBox.onChange = [this] { applyStartingPoint(); };

    for (auto* b : {&generateButton, &variationButton})
    {
        b->setName(b->getButtonText());
        b->setWantsKeyboardFocus(true);
    }
    place(generateButton, {876, 204, 140, 34});
    generateButton.setComponentID("generate");
    generateButton.setColour(juce::TextButton::buttonColourId, juce::Colour{0xff62c5ec});
    generateButton.setColour(juce::TextButton::textColourOffId, bg);
    generateButton.setTooltip(
        "Create a new melody with the settings below. Locked notes are preserved. Moves to the "
        "next seed and composes from it.");
    generateButton.onClick = [this] { generate(); };

    place(variationButton, {1028, 204, 128, 34});
    variationButton.setComponentID("variation");
    variationButton.setTooltip(
        "Change part of this melody while preserving locked notes. Undo is available. Moves to "
        "the next seed and recomposes part of the phrase from it with the current settings.");
    variationButton.onClick = [this] { vary(); };
}

void ComposePanel::paint(juce::Graphics& g)
{
    SectionPanel::paint(g);
    text(g, "STARTING POINT", captionColour, 12.0f, {418, 210, 110, 22}, juce::Justification::centredRight);
}

void ComposePanel::show(const tavr::Melody& m)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i].setSelectedId(
            tavr::indexOf(settingBoxes[i].setting, tavr::valueOf(m, settingBoxes[i].setting)) + 1,
            juce::dontSendNotification);
}

void ComposePanel::generate()
{
    session.apply([](tavr::Melody& m) { tavr::generate(m); });
}

void ComposePanel::vary()
{
    session.apply([](tavr::Melody& m) { tavr::vary(m); });
}

void ComposePanel::applyStartingPoint()
{
    const int id = startBox.getSelectedId();
    // A preset composes from the seed as it stands; only GENERATE and VARIATION advance it. A
    // preset that narrows the range lowers the steps above it, as a settings change does.
    const bool applied = session.apply([id](tavr::Melody& m) { tavr::applyStartingPoint(m, id); });
    if (applied)
        shownStartingPoint = id;
    else
        startBox.setSelectedId(shownStartingPoint, juce::dontSendNotification);
}

} // namespace velto
