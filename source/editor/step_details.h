#pragma once

#include "editor/step_selection.h"
#include "editor/window_part.h"
#include "session/editing_session.h"

#include <array>

namespace velto
{

// The selected step's line (number, note, phrase length) and its REST, ACCENT, SLIDE and LOCK
// toggles, which also work on a locked step.
class StepDetails : public WindowPart
{
  public:
    StepDetails(EditingSession& session, StepSelection& selection);

    void resized() override;

    void show(const tavr::Melody& m);
    void toggleStepFlag(int flag);

  private:
    EditingSession& session;
    StepSelection& selection;
    juce::Label stepLabel;
    std::array<juce::ToggleButton, 4> toggles;
};

} // namespace velto
