/*
 * Draws one field of the phrase's steps as bars and edits it by mouse stroke or arrow key.
 * Painting and hit testing share the roll's coordinates: paint shifts them by minus lanePartCorner
 * and edit adds the same corner back, so the two must change together. A stroke runs from
 * mouseDown through mouseDrag to mouseUp, with the stroke flag pairing beginGesture and
 * endGesture. Edits reach the melody through session.apply, and a locked step's value is left
 * alone on both the mouse and the key path.
 */
#include "editor/step_lane.h"

#include "editor/palette.h"
#include "editor/roll_geometry.h"

namespace velto
{

// setField finds an entry by its field, not by its position. A missing entry would still compile,
// leaving null texts at the end of the array.
const std::array<LaneField, tavr::stepFieldCount> laneFields{{
    {tavr::StepField::velocity, "VELOCITY",
     "How hard each step plays, 1 to 127. An outline is automatic: 118 with an accent, else 88."},
    {tavr::StepField::gate, "LENGTH",
     "Each step's note length in percent of a step. An outline follows NOTE LENGTH; a slide still "
     "overlaps the next note."},
    {tavr::StepField::chance, "CHANCE",
     "The percent of cycles in which each step plays. The seed decides which cycles, so every play, "
     "render and export of the same cycles gives the same notes."},
    {tavr::StepField::ratchet, "RATCHET",
     "Splits each step into 1 to 4 equal hits up to the next step, each as long as its length "
     "says; only the last hit slides."},
    {tavr::StepField::octave, "OCTAVE",
     "Plays each step and its chord voices an octave lower or higher; notes beyond MIDI's range "
     "are left out."},
    {tavr::StepField::cc, "CC",
     "The value, 0 to 127, each step sends to the chosen controller on channel 1 at its start, once "
     "however many hits it has and only in the cycles it plays. An empty column sends nothing."},
}};

namespace
{
// A value as the lane's scale writes it.
juce::String valueText(tavr::StepField f, int32_t value)
{
    // Naming the plain-number fields instead of using a default lets a compiler warn about a field
    // without a case.
    switch (f)
    {
    case tavr::StepField::gate:
    case tavr::StepField::chance:
        return juce::String(value) + "%";
    case tavr::StepField::octave:
        return value > 0 ? "+" + juce::String(value) : juce::String(value);
    case tavr::StepField::velocity:
    case tavr::StepField::ratchet:
    case tavr::StepField::cc:
        break;
    }
    return juce::String(value);
}

// The bar of a value in a step's column: from the lane's foot, or for an octave from its middle.
juce::Rectangle<float> barOf(tavr::StepField f, int32_t value, float x, float w)
{
    const float top = static_cast<float>(laneTop) + 2.0f;
    const float bottom = static_cast<float>(laneBottom) - 2.0f;
    const float width = std::max(w - 3.0f, 2.0f);
    if (f == tavr::StepField::octave)
    {
        const float middle = (top + bottom) / 2.0f;
        if (value == 0)
            return {x + 2.0f, middle - 1.0f, width, 2.0f};
        return value > 0 ? juce::Rectangle<float>{x + 2.0f, top, width, middle - top}
                         : juce::Rectangle<float>{x + 2.0f, middle, width, bottom - middle};
    }
    // At least 2 units high, so that the lowest value still shows as a bar and differs from an
    // empty column.
    const float height = std::max(laneFraction(f, value) * (bottom - top), 2.0f);
    return {x + 2.0f, bottom - height, width, height};
}
} // namespace

StepLane::StepLane(EditingSession& editing, StepSelection& selected) : session(editing), selection(selected)
{
    setInterceptsMouseClicks(true, false);
    setWantsKeyboardFocus(true);
    setComponentID("stepLane");
    // Nothing changes in shown here; the call installs the first field's tooltip.
    setField(shown);
}

void StepLane::setField(tavr::StepField f)
{
    shown = f;
    for (const auto& lane : laneFields)
        if (lane.field == f)
            setTooltip(juce::String(lane.tooltip) + " Click or drag to draw, Alt-click or double-click for " +
                       (f == tavr::StepField::cc ? "none" : "automatic") +
                       ", Up and Down to change the selected step.");
    repaint();
}

void StepLane::paint(juce::Graphics& g)
{
    const tavr::Melody& m = session.melody();
    // Drawn in roll units, in the roll's columns.
    g.addTransform(juce::AffineTransform::translation(static_cast<float>(-lanePartCorner.x),
                                                      static_cast<float>(-lanePartCorner.y)));
    g.setColour(laneFace);
    g.fillRect(rollLeft, laneTop, rollWidth, laneHeight);

    const auto& info = tavr::info(shown);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.setColour(scaleText);
    // The scale in the note names' column: the highest value at the top, the lowest at the foot.
    const int scaleWidth = noteNamesWidth - 6;
    g.drawText(valueText(shown, info.high), juce::Rectangle<int>{lanePartCorner.x, laneTop, scaleWidth, 14},
               juce::Justification::centredRight, true);
    g.drawText(valueText(shown, info.low),
               juce::Rectangle<int>{lanePartCorner.x, laneBottom - 14, scaleWidth, 14},
               juce::Justification::centredRight, true);

    const float w = columnWidth(m);
    for (int i = 0; i < m.length; ++i)
    {
        const auto& step = m.steps[static_cast<size_t>(i)];
        const float x = columnX(m, i);
        // Steps 0, 16 and 32 get a bar line, steps 4, 8 and 12 a beat line. Lines and the
        // selection's tint come before the bar, which therefore covers them.
        if (i % 4 == 0)
        {
            g.setColour(i % 16 == 0 ? barLine : beatLine);
            g.drawVerticalLine(static_cast<int>(x), static_cast<float>(laneTop),
                               static_cast<float>(laneBottom));
        }
        if (i == selection.index())
        {
            g.setColour(accent.withAlpha(0.08f));
            g.fillRect(
                juce::Rectangle<float>(x, static_cast<float>(laneTop), w, static_cast<float>(laneHeight)));
        }
        // A rest wins over an accent, so a resting accented step has the rest's colour.
        const juce::Colour colour = step.rest ? restColour : step.accent ? accentedNote : accent;
        // The played value sets the bar's height, while the stored one below decides between
        // outline and fill. An accented step with automatic velocity thus gets an outline at 118.
        const int32_t played = tavr::playedValue(m, step, shown);
        if (played < info.low)
            continue; // no controller value: nothing is sent, nothing drawn
        const auto bar = barOf(shown, played, x, w);
        // An automatic or untouched value shows what plays, as a fainter outline.
        if (tavr::valueOf(step, shown) == info.defaultValue)
        {
            g.setColour(colour.withAlpha(0.6f));
            g.drawRect(bar, 1.0f);
        }
        else
        {
            g.setColour(colour);
            g.fillRect(bar);
        }
    }
}

void StepLane::mouseDown(const juce::MouseEvent& e)
{
    // edit sets the flag only for a press inside the lane. After a press outside it, dragging in
    // draws nothing and mouseUp ends no gesture.
    stroke = false;
    grabKeyboardFocus();
    edit(e, true);
}

void StepLane::mouseDrag(const juce::MouseEvent& e)
{
    // A drag that leaves the lane changes nothing while outside, but the gesture stays open and
    // drawing resumes on return.
    if (stroke)
        edit(e, false);
}

void StepLane::mouseUp(const juce::MouseEvent&)
{
    if (stroke)
        session.endGesture();
    stroke = false;
}

void StepLane::edit(const juce::MouseEvent& e, bool press)
{
    const juce::Point<int> p = nearestUnit(e.position + lanePartCorner.toFloat());
    if (!insideLane(p))
        return;
    // A stroke is one undo step, recorded when it begins.
    if (press)
    {
        session.beginGesture();
        stroke = true;
    }
    const tavr::Melody& m = session.melody();
    const int index = stepAt(m, p.x);
    // The column under the pointer becomes the selected step even if it is locked, so the step
    // details and the arrow keys follow the stroke.
    selection.select(index, m.length);
    // Alt is read at each event, so pressing it during a drag clears the columns passed from then
    // on. The click count matters only for the press: a drag after a double-click draws values
    // again.
    const bool automatic = e.mods.isAltDown() || (press && e.getNumberOfClicks() >= 2);
    const int32_t value = automatic ? tavr::info(shown).defaultValue : laneValueAt(shown, p.y);
    const auto f = shown;
    session.apply(
        [index, value, f](tavr::Melody& next)
        {
            // A stroke passes over locked steps without a notice, unlike step(), which reports the
            // refusal.
            auto& s = next.steps[static_cast<size_t>(index)];
            if (!s.locked)
                tavr::valueOf(s, f) = value;
        },
        press ? EditingSession::Record::always : EditingSession::Record::ifChanged);
    repaint();
}

bool StepLane::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (mods.isCtrlDown() || mods.isAltDown() ||
        (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey))
        return false; // the window's keys
    const int amount = mods.isShiftDown() ? 10 : 1;
    // The key counts as handled even when step() refuses it. Otherwise it would go on to the
    // window, whose Up and Down change the selected step's pitch.
    step(code == juce::KeyPress::upKey ? amount : -amount);
    return true;
}

bool StepLane::step(int direction)
{
    const auto index = static_cast<size_t>(selection.index());
    const tavr::Melody& m = session.melody();
    if (m.steps[index].locked)
    {
        if (onNotice)
            onNotice("This step is locked. Disable LOCK to edit it.");
        return false;
    }
    const auto& info = tavr::info(shown);
    // A step without a controller value starts from the lowest one.
    const int32_t played = std::max(info.low, tavr::playedValue(m, m.steps[index], shown));
    // Counting starts from what plays, not from the stored value: Up on an automatic velocity of
    // 88 stores 89, and the step is no longer automatic. Steps of ten stop at the range's ends, so
    // 120 with Shift+Up becomes 127.
    const int32_t value = juce::jlimit(info.low, info.high, played + direction);
    const auto f = shown;
    // The lambda takes copies and writes to the melody that apply hands it; m is only for reading.
    return session.apply([index, value, f](tavr::Melody& next)
                         { tavr::valueOf(next.steps[index], f) = value; });
}

} // namespace velto
