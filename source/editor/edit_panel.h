#pragma once

#include "editor/editing_session.h"
#include "editor/phrase_roll.h"
#include "editor/section_panel.h"
#include "editor/step_details.h"
#include "editor/step_lane.h"

namespace velto
{

// "03  Edit notes": the help line, UNDO and REDO, the phrase roll, the step lane under it with
// its chooser, and the step details.
class EditPanel : public SectionPanel
{
  public:
    EditPanel(EditingSession& session, StepSelection& selection);

    void show(const tavr::Melody& m);

    PhraseRoll& roll() { return phraseRoll; }
    StepLane& lane() { return stepLane; }

  private:
    EditingSession& session;
    juce::Label helpLabel;
    juce::TextButton undoButton{"UNDO"};
    juce::TextButton redoButton{"REDO"};
    PhraseRoll phraseRoll;
    StepLane stepLane;
    juce::Label laneCaption;
    juce::ComboBox laneChooser;
    StepDetails details;
};

} // namespace velto
