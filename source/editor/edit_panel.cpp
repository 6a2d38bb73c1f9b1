#include "editor/edit_panel.h"

namespace velto
{

EditPanel::EditPanel(EditingSession& editing, StepSelection& selection)
    : SectionPanel({24, 496, 1152, 354}, "03  Edit notes"), session(editing), phraseRoll(editing, selection),
      details(editing, selection)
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
    place(details, details.designArea());
}

void EditPanel::show(const tavr::Melody& m)
{
    undoButton.setEnabled(session.history().undoCount() > 0);
    redoButton.setEnabled(session.history().redoCount() > 0);
    details.show(m);
    phraseRoll.show();
}

} // namespace velto
