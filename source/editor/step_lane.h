#pragma once

#include "editor/step_selection.h"
#include "editor/window_part.h"
#include "session/editing_session.h"

#include <array>
#include <functional>

namespace velto
{

// How the lane's chooser names a step field, and what its tooltip says.
struct LaneField
{
    tavr::StepField field;
    const char* caption;
    const char* tooltip;
};

extern const std::array<LaneField, tavr::stepFieldCount> laneFields;

// The lane under the phrase roll: one bar per live step showing the chosen step field, an
// automatic or untouched value as an outline of what plays, a step without a controller value as
// an empty column. A press or a drag across steps draws values, Alt or a double-click returns a
// step to automatic (or no controller value), Up and Down change the
// selected step's value while the lane has the keyboard focus. Each stroke and each key is one
// undo step; a locked step keeps its expression as it keeps its pitch.
class StepLane : public WindowPart, public juce::SettableTooltipClient
{
  public:
    StepLane(EditingSession& session, StepSelection& selection);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;

    void setField(tavr::StepField f);
    tavr::StepField field() const { return shown; }
    // Up or down by one value (by ten with Shift) on the selected step; false when refused.
    bool step(int direction);

    // Refusals reach the window's notice line through this.
    std::function<void(const juce::String&)> onNotice;

  private:
    void edit(const juce::MouseEvent& e, bool press);

    EditingSession& session;
    StepSelection& selection;
    tavr::StepField shown = tavr::StepField::velocity;
    bool stroke = false;
};

} // namespace velto
