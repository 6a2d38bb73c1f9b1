/*
 * Turns the panel's controls into edits of the melody and the melody back into control states.
 * User input goes through session.apply, which runs a small change on a melody, so no callback
 * here touches the shown melody directly. The way back is show, which sets the controls without
 * notifications, because a notification would run the same callbacks again and edit the melody
 * while it is only being displayed. Item ids start at 1 throughout, since a combo box uses 0 for
 * no selection.
 */
#include "editor/compose_panel.h"

#include "editor/palette.h"
#include "model/commands.h"
#include "model/compose.h"

namespace velto
{

ComposePanel::ComposePanel(EditingSession& editing) : SectionPanel("01  Compose a melody"), session(editing)
{
    setUpSettingBoxes();
    setUpStepCount();
    setUpCommands();
}

void ComposePanel::setUpSettingBoxes()
{
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto& control = settingBoxes[i];
        addAndMakeVisible(captions[i]);
        styleCaption(captions[i], control.caption);
        captions[i].setComponentID(juce::String(tavr::info(control.setting).name) + "Caption");
        auto& box = boxes[i];
        addAndMakeVisible(box);
        box.setComponentID(tavr::info(control.setting).name);
        box.setName(control.caption);
        box.setTooltip(control.tooltip);
        int id = 1;
        for (const char* label : tavr::labels(control.setting))
            box.addItem(label, id++);
        // The callback keeps a reference to its box, which holds because the box is an element of
        // a member array that never moves or grows. The setting is copied, so one lambda body
        // serves all the boxes.
        box.onChange = [this, &box, setting = control.setting]
        {
            if (box.getSelectedId() == 0)
                return; // a length no item names, shown as text
            // Ids run one ahead of label positions: the third label has id 3 and is looked up as
            // index 2.
            const int32_t value = tavr::labelledValue(setting, box.getSelectedId() - 1);
            // Choosing the value that is already set leaves the melody equal, so ifChanged records
            // no undo step and hands nothing to playback.
            session.apply([setting, value](tavr::Melody& m) { tavr::valueOf(m, setting) = value; },
                          EditingSession::Record::ifChanged);
        };
    }
}

void ComposePanel::setUpCommands()
{
    addAndMakeVisible(startBox);
    startBox.setComponentID("startingPoint");
    for (const auto& point : tavr::startingPoints)
        startBox.addItem(point.name, point.id);
    // Selected silently and before onChange is set: a starting point recomposes the phrase, which
    // opening the window must not do. The id matches the initial shownStartingPoint.
    startBox.setSelectedId(1, juce::dontSendNotification);
    startBox.onChange = [this] { applyStartingPoint(); };

    for (auto* b : {&generateButton, &variationButton})
    {
        addAndMakeVisible(b);
        b->setName(b->getButtonText());
        b->setWantsKeyboardFocus(true);
    }
    generateButton.setComponentID("generate");
    generateButton.setColour(juce::TextButton::buttonColourId, generateColour);
    generateButton.setColour(juce::TextButton::textColourOffId, bg);
    generateButton.setTooltip(
        "Create a new melody with the settings below. Locked notes are preserved. Moves to the "
        "next seed and composes from it.");
    generateButton.onClick = [this] { generate(); };

    variationButton.setComponentID("variation");
    variationButton.setTooltip(
        "Change part of this melody while preserving locked notes. Undo is available. Moves to "
        "the next seed and recomposes part of the phrase from it with the current settings.");
    variationButton.onClick = [this] { vary(); };
}

void ComposePanel::setUpStepCount()
{
    const auto& length = tavr::info(tavr::Setting::length);
    addAndMakeVisible(stepCount);
    stepCount.setComponentID("lengthSteps");
    stepCount.setName("Phrase length in steps");
    stepCount.setTooltip(
        "Any number of sixteenth-note steps from 1 to 64. The phrase loops after its last step.");
    stepCount.setSliderStyle(juce::Slider::IncDecButtons);
    stepCount.setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Vertical);
    stepCount.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 34, 30);
    // The limits come from the setting's own table entry, and the interval of 1 keeps the value
    // whole for the cast in onValueChange.
    stepCount.setRange(length.low, length.high, 1.0);
    // A drag passes through many values. The gesture records the melody once at its start, so a
    // single undo returns to the length before the drag.
    stepCount.onDragStart = [this] { session.beginGesture(); };
    stepCount.onDragEnd = [this] { session.endGesture(); };
    stepCount.onValueChange = [this]
    {
        const auto value = static_cast<int32_t>(stepCount.getValue());
        session.apply([value](tavr::Melody& m) { m.length = value; }, EditingSession::Record::ifChanged);
    };
}

void ComposePanel::resized()
{
    // The commands along the top, against the right edge.
    variationButton.setBounds(getWidth() - 20 - 128, 8, 128, 34);
    // Placed from right to left, each button from the one before it, so this order has to stay. At
    // a width of 1152 VARIATION starts at 1004, GENERATE at 852 and the starting point's box at
    // 508.
    generateButton.setBounds(variationButton.getX() - 12 - 140, 8, 140, 34);
    startBox.setBounds(generateButton.getX() - 16 - 328, 8, 328, 34);

    // The setting boxes in four equal columns, each under its caption.
    const int column = (getWidth() - 2 * margin) / 4;
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        // Index 5 lands in column 1 of row 1, so its cell starts at margin + column and y 108. The
        // 16 pixels taken off the width are the gap to the next column.
        const juce::Rectangle<int> cell{margin + column * static_cast<int>(i % 4),
                                        46 + 62 * static_cast<int>(i / 4), column - 16, 50};
        captions[i].setBounds(cell.withHeight(18));
        auto box = cell.withTrimmedTop(20).withHeight(30);
        // The phrase length's box leaves room for its step count.
        if (settingBoxes[i].setting == tavr::Setting::length)
        {
            // The step count takes what is right of the box and an 8 pixel gap, so it must be cut
            // from the full width before the box is narrowed on the next line.
            stepCount.setBounds(box.withTrimmedLeft(lengthBoxWidth + 8));
            box.setWidth(lengthBoxWidth);
        }
        boxes[i].setBounds(box);
    }
}

void ComposePanel::paint(juce::Graphics& g)
{
    SectionPanel::paint(g);
    // Its caption to the left of the starting point's box.
    text(g, "STARTING POINT", captionColour, 12.0f, {startBox.getX() - 114, startBox.getY() + 6, 110, 22},
         juce::Justification::centredRight);
}

void ComposePanel::show(const tavr::Melody& m)
{
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto setting = settingBoxes[i].setting;
        const int value = tavr::valueOf(m, setting);
        // labelIndex answers below zero for a value that has no label, which makes item 0 or less.
        // Length 16 can name a one-bar item, while a length such as 13 is written as text below.
        const int item = tavr::labelIndex(setting, value) + 1;
        if (item > 0)
            boxes[i].setSelectedId(item, juce::dontSendNotification);
        else if (setting == tavr::Setting::length)
            boxes[i].setText(tavr::lengthText(value), juce::dontSendNotification);
    }
    // Set for labelled and unlabelled lengths alike, so the step count and the box beside it agree
    // after either one was used.
    stepCount.setValue(m.length, juce::dontSendNotification);
}

void ComposePanel::generate()
{
    // Uses the default Record::always, so each press is its own undo step even if the composed
    // melody happens to equal the last.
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
    // A refused preset leaves the melody as it was, so the box goes back to the last accepted
    // choice. Doing that silently keeps this method from running again.
    if (applied)
        shownStartingPoint = id;
    else
        startBox.setSelectedId(shownStartingPoint, juce::dontSendNotification);
}

} // namespace velto
