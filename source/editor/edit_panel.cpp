#include "editor/edit_panel.h"

#include "editor/compose_panel.h"

namespace velto
{

EditPanel::EditPanel(EditingSession& editing, StepSelection& selection)
    : SectionPanel({24, 496, 1152, 396}, "03  Edit notes"), session(editing), phraseRoll(editing, selection),
      stepLane(editing, selection), details(editing, selection)
{
    place(helpLabel, {246, 508, 714, 28});
    helpLabel.setComponentID("help");
    helpLabel.setColour(juce::Label::textColourId, infoColour);
    helpLabel.setFont(juce::Font(13.0f, juce::Font::plain));
    helpLabel.setText(
        "Draw pitch   Shift: rest   Right-click: accent   Alt: lock   Ctrl: slide   Arrows: edit",
        juce::dontSendNotification);

    for (auto* b : {&undoButton, &redoButton})
    {
        b->setName(b->getButtonText());
        b->setWantsKeyboardFocus(true);
    }
    place(undoButton, {978, 508, 82, 30});
    undoButton.setComponentID("undo");
    undoButton.onClick = [this] { session.undo(); };
    place(redoButton, {1072, 508, 82, 30});
    redoButton.setComponentID("redo");
    redoButton.onClick = [this] { session.redo(); };

    place(phraseRoll, phraseRoll.designArea());
    place(stepLane, stepLane.designArea());
    place(details, details.designArea());

    // After the details, whose row it shares: the chooser of what the lane shows.
    place(laneCaption, {360, 852, 50, 28});
    styleCaption(laneCaption, "LANE");
    laneCaption.setComponentID("laneCaption");
    laneCaption.setJustificationType(juce::Justification::centredRight);
    place(laneChooser, {414, 852, 200, 28});
    laneChooser.setComponentID("lane");
    laneChooser.setName("Step lane");
    laneChooser.setTooltip("What the lane under the roll shows and draws for every step: velocity, length, "
                           "chance, ratchet, octave or a controller value.");
    for (const auto& lane : laneFields)
        laneChooser.addItem(lane.caption, laneChooser.getNumItems() + 1);
    laneChooser.setSelectedId(1, juce::dontSendNotification);
    laneChooser.onChange = [this]
    {
        const int index = laneChooser.getSelectedId() - 1;
        if (index >= 0 && index < static_cast<int>(laneFields.size()))
            showLane(laneFields[static_cast<size_t>(index)].field);
    };

    place(controllerChooser, {514, 852, 182, 28});
    controllerChooser.setComponentID(tavr::info(tavr::Setting::ccNumber).name);
    controllerChooser.setName("Controller");
    controllerChooser.setTooltip("The controller the CC lane's values are sent to on channel 1.");
    int id = 1;
    for (const char* label : tavr::labels(tavr::Setting::ccNumber))
        controllerChooser.addItem(label, id++);
    controllerChooser.onChange = [this]
    {
        const int32_t value = tavr::valueAt(tavr::Setting::ccNumber, controllerChooser.getSelectedId() - 1);
        session.apply([value](tavr::Melody& m) { m.ccNumber = value; }, EditingSession::Record::ifChanged);
    };
    showLane(stepLane.field());
}

// The CC lane's controller shares the row with a narrower lane chooser; every other lane keeps
// the chooser at its full width.
void EditPanel::showLane(tavr::StepField f)
{
    stepLane.setField(f);
    const bool cc = f == tavr::StepField::cc;
    laneChooser.setBounds(local({414, 852, cc ? 94 : 200, 28}));
    controllerChooser.setVisible(cc);
}

void EditPanel::show(const tavr::Melody& m)
{
    undoButton.setEnabled(session.history().undoCount() > 0);
    redoButton.setEnabled(session.history().redoCount() > 0);
    details.show(m);
    controllerChooser.setSelectedId(tavr::indexOf(tavr::Setting::ccNumber, m.ccNumber) + 1,
                                    juce::dontSendNotification);
    phraseRoll.show();
    stepLane.repaint();
}

} // namespace velto
