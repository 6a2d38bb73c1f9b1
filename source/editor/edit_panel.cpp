/*
 * Lays out the note editing area and connects its buttons and choosers to the session. The roll,
 * the lane and the details edit on their own through the same session and share one step
 * selection, while this class places them and decides which step field the lane draws. Changing
 * the lane runs through showLane, which also resizes the choosers and shows or hides the
 * controller box. After a change of the melody or history, show brings the buttons, details and
 * controller up to date without notifications.
 */
#include "editor/edit_panel.h"

#include "editor/palette.h"
#include "editor/roll_geometry.h"

namespace velto
{

EditPanel::EditPanel(EditingSession& editing, StepSelection& selection)
    : SectionPanel("03  Edit notes"), session(editing), phraseRoll(editing, selection),
      stepLane(editing, selection), details(editing, selection)
{
    addAndMakeVisible(helpLabel);
    helpLabel.setComponentID("help");
    helpLabel.setColour(juce::Label::textColourId, infoColour);
    helpLabel.setFont(juce::Font(13.0f, juce::Font::plain));
    helpLabel.setText(
        "Draw pitch   Shift: rest   Right-click: accent   Alt: lock   Ctrl: slide   Arrows: edit",
        juce::dontSendNotification);

    for (auto* b : {&undoButton, &redoButton})
    {
        addAndMakeVisible(b);
        b->setName(b->getButtonText());
        b->setWantsKeyboardFocus(true);
    }
    undoButton.setComponentID("undo");
    undoButton.onClick = [this] { session.undo(); };
    redoButton.setComponentID("redo");
    redoButton.onClick = [this] { session.redo(); };

    for (juce::Component* part : std::initializer_list<juce::Component*>{&phraseRoll, &stepLane, &details})
        addAndMakeVisible(part);
    // After the details, whose row it shares: the chooser of what the lane shows.
    setUpLaneChoosers();
    // Run once here so that the controller box starts visible or hidden to suit the lane's initial
    // field, without waiting for a choice.
    showLane(stepLane.field());
}

void EditPanel::setUpLaneChoosers()
{
    addAndMakeVisible(laneCaption);
    styleCaption(laneCaption, "LANE");
    laneCaption.setComponentID("laneCaption");
    laneCaption.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(laneChooser);
    laneChooser.setComponentID("lane");
    laneChooser.setName("Step lane");
    laneChooser.setTooltip("What the lane under the roll shows and draws for every step: velocity, length, "
                           "chance, ratchet, octave or a controller value.");
    // Ids follow the order of laneFields: the box holds 0 items at the first call, which gives id
    // 1, and the callback subtracts 1 to index the same table.
    for (const auto& lane : laneFields)
        laneChooser.addItem(lane.caption, laneChooser.getNumItems() + 1);
    laneChooser.setSelectedId(1, juce::dontSendNotification);
    laneChooser.onChange = [this]
    {
        // With nothing selected the id is 0 and the index -1, which the range check turns away
        // before the cast to size_t could make it huge.
        const int index = laneChooser.getSelectedId() - 1;
        if (index >= 0 && index < static_cast<int>(laneFields.size()))
            showLane(laneFields[static_cast<size_t>(index)].field);
    };

    addAndMakeVisible(controllerChooser);
    controllerChooser.setComponentID(tavr::info(tavr::Setting::ccNumber).name);
    controllerChooser.setName("Controller");
    controllerChooser.setTooltip("The controller the CC lane's values are sent to on channel 1.");
    int id = 1;
    for (const char* label : tavr::labels(tavr::Setting::ccNumber))
        controllerChooser.addItem(label, id++);
    controllerChooser.onChange = [this]
    {
        // valueAt is the inverse of the indexOf used in show; both sides shift by 1 between list
        // position and item id.
        const int32_t value = tavr::valueAt(tavr::Setting::ccNumber, controllerChooser.getSelectedId() - 1);
        session.apply([value](tavr::Melody& m) { m.ccNumber = value; }, EditingSession::Record::ifChanged);
    };
}

void EditPanel::resized()
{
    // The heading's row: the help line, then UNDO and REDO against the right edge.
    redoButton.setBounds(getWidth() - 22 - 82, 12, 82, 30);
    // Each part is placed from the one to its right. In a panel 1152 wide REDO starts at 1048,
    // UNDO at 954, and the help line gets the 714 pixels from 222 to 936.
    undoButton.setBounds(redoButton.getX() - 12 - 82, 12, 82, 30);
    helpLabel.setBounds(222, 12, undoButton.getX() - 18 - 222, 28);

    // The roll with its note names and bar numbers across the whole panel, the lane under it,
    // then the row of the selected step's details.
    phraseRoll.setBounds(0, 49, rollPartWidth, rollPartHeight);
    // Lane and details hang from the bottom edge of the part above, so a change of the roll's
    // height moves them along. The order of these calls must stay.
    stepLane.setBounds(0, phraseRoll.getBottom() + 6, rollPartWidth, laneHeight);
    details.setBounds(margin, stepLane.getBottom() + 10, getWidth() - margin - 20, 28);
    layOutLaneChoosers();
}

// The CC lane's controller shares the row with a narrower lane chooser; every other lane keeps
// the chooser at its full width.
void EditPanel::layOutLaneChoosers()
{
    // Reads the details' bounds, so those must be set first. When called from the constructor they
    // are still empty, and the next resized puts the choosers in place.
    const auto row = details.getBounds();
    const bool cc = stepLane.field() == tavr::StepField::cc;
    laneCaption.setBounds(336, row.getY(), 50, row.getHeight());
    // The chooser starts at 390. At 94 wide it ends at 484 and leaves 6 pixels before the
    // controller box at 490; at 200 wide it runs to 590, over that box's place, which is why the
    // box is hidden for other lanes.
    laneChooser.setBounds(laneCaption.getRight() + 4, row.getY(), cc ? 94 : 200, row.getHeight());
    controllerChooser.setBounds(laneCaption.getRight() + 4 + 94 + 6, row.getY(), 182, row.getHeight());
}

void EditPanel::showLane(tavr::StepField f)
{
    // The field is set before the layout, because layOutLaneChoosers asks the lane for it to pick
    // the width.
    stepLane.setField(f);
    layOutLaneChoosers();
    controllerChooser.setVisible(f == tavr::StepField::cc);
}

void EditPanel::show(const tavr::Melody& m)
{
    undoButton.setEnabled(session.history().undoCount() > 0);
    redoButton.setEnabled(session.history().redoCount() > 0);
    details.show(m);
    // Silent, since a notification would send the displayed controller number back to the session
    // as an edit.
    controllerChooser.setSelectedId(tavr::indexOf(tavr::Setting::ccNumber, m.ccNumber) + 1,
                                    juce::dontSendNotification);
    phraseRoll.show();
    stepLane.repaint();
}

} // namespace velto
