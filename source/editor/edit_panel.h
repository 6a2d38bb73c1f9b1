#pragma once

#include "editor/phrase_roll.h"
#include "editor/section_panel.h"
#include "editor/step_details.h"
#include "editor/step_lane.h"
#include "session/editing_session.h"

namespace velto
{

// "03  Edit notes": the help line, UNDO and REDO, the phrase roll, the step lane under it with
// its chooser (and the CC lane's controller), and the step details.
class EditPanel : public SectionPanel
{
  public:
    EditPanel(EditingSession& session, StepSelection& selection);

    void resized() override;
    void show(const tavr::Melody& m);

    PhraseRoll& roll() { return phraseRoll; }
    StepLane& lane() { return stepLane; }

  private:
    void setUpLaneChoosers();
    void layOutLaneChoosers();
    void showLane(tavr::StepField f);

    EditingSession& session;
    juce::Label helpLabel;
    juce::TextButton undoButton{"UNDO"};
    juce::TextButton redoButton{"REDO"};
    PhraseRoll phraseRoll;
    StepLane stepLane;
    juce::Label laneCaption;
    juce::ComboBox laneChooser;
    // The controller the CC lane sends to, beside the lane chooser while that lane is shown.
    juce::ComboBox controllerChooser;
    StepDetails details;
};

} // namespace velto
