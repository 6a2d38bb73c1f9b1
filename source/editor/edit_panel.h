#pragma once

#include "editor/editing_session.h"
#include "editor/phrase_roll.h"
#include "editor/section_panel.h"
#include "editor/step_details.h"

namespace velto
{

// "03  Edit notes": the help line, UNDO and REDO, the phrase roll and the step details.
class EditPanel : public SectionPanel
{
  public:
    EditPanel(EditingSession& session, StepSelection& selection);

    void show(const tavr::Melody& m);

    PhraseRoll& roll() { return phraseRoll; }

  private:
    EditingSession& session;
    juce::Label helpLabel;
    juce::TextButton undoButton{"UNDO"};
    juce::TextButton redoButton{"REDO"};
    PhraseRoll phraseRoll;
    StepDetails details;
};

} // namespace velto
