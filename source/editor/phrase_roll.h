#pragma once

#include "editor/step_selection.h"
#include "editor/window_part.h"
#include "session/editing_session.h"

namespace velto
{

// The phrase roll: one column per live step, one row per degree, the note names, the bar and
// beat numbers, the selected step and the play position; each note's harmony voices show fainter
// in their rows above it. It takes the note-drawing gestures, which edit only the notes.
// The rectangle where notes are edited is roll_geometry's; the part also holds the note names
// to its left and the bar and beat numbers above it.
class PhraseRoll : public WindowPart, public juce::SettableTooltipClient
{
  public:
    PhraseRoll(EditingSession& session, StepSelection& selection);

    // What the blocks mean, as the roll's tooltip says it.
    static constexpr const char* legend =
        "Teal block: a note. Orange: an accented note. White slash: a slide into the next note. "
        "Hollow block: a rest, which keeps its pitch. White outline: a locked step, which only Alt "
        "changes. Fainter blocks above a note: its chord voices.";

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Repaints the whole roll for a changed melody or selection.
    void show();
    // The play position in beats within the phrase, negative when not playing.
    void setPlayPosition(double beats);
    double playPosition() const { return position; }

  private:
    void edit(const juce::MouseEvent& e, bool press);
    void repaintPlayLine();

    EditingSession& session;
    StepSelection& selection;
    double position = -1.0;
    int lineX = -1;      // where the play line was last asked to show, in roll units
    bool stroke = false; // a press in the roll is being dragged
};

} // namespace velto
