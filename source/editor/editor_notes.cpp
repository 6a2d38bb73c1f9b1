// Note editing in the phrase roll, the step toggles and the keyboard.
#include "editor/roll_geometry.h"
#include "editor/scaling.h"
#include "editor/velto_editor.h"
#include "model/melody.h"

namespace
{
// Takes the position relative to the editor, even if a child received the event, and then into the
// fixed design coordinates. The roll's hit tests and stepAt work in those, so editing is
// independent of the window size.
juce::Point<int> designPoint(const juce::MouseEvent& e, juce::Component& editor,
                             const juce::AffineTransform& view)
{
    return velto::toDesign(view, e.getEventRelativeTo(&editor).position);
}

// Clears the rest as well as setting the pitch, so drawing over a silent step makes it sound.
void drawNote(tavr::Melody& m, tavr::Step& step, int y)
{
    step.rest = false;
    step.degree = velto::degreeAt(m, y);
}
} // namespace

void VeltoEditor::mouseDown(const juce::MouseEvent& e)
{
    if (velto::insideRoll(designPoint(e, *this, view)))
    {
        // Only a press inside the roll starts a stroke. One that begins elsewhere and is dragged
        // across the notes edits nothing.
        dragging = true;
        edit(e, true);
    }
    else
    {
        dragging = false;
    }
}

void VeltoEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging)
        edit(e, false);
}

void VeltoEditor::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}

void VeltoEditor::edit(const juce::MouseEvent& e, bool press)
{
    const auto p = designPoint(e, *this, view);
    // A stroke that leaves the roll changes nothing out there, but dragging stays set, so it goes
    // on when the pointer returns.
    if (!velto::insideRoll(p))
        return;

    // Recorded at the press only, before anything changes, so one undo takes back the whole
    // stroke.
    if (press)
        checkpoint();

    const tavr::Melody before = working;
    // Selects the step even when it is locked, so a click can pick it without altering it.
    selectedStep = velto::stepAt(working, p.x);
    auto& step = working.steps[static_cast<size_t>(selectedStep)];
    const auto& mods = e.mods;

    if (press)
    {
        // The first matching rule wins; a locked step only ever answers to Alt.
        if (mods.isAltDown())
        {
            step.locked = !step.locked;
        }
        else if (!step.locked)
        {
            if (mods.isShiftDown())
                step.rest = !step.rest;
            else if (mods.isRightButtonDown())
                step.accent = !step.accent;
            else if (mods.isCtrlDown())
                step.slide = !step.slide;
            else
                drawNote(working, step, p.y);
        }
    }
    else if (!step.locked && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() &&
             !mods.isRightButtonDown())
    {
        // Plain drags draw. With a modifier or the right button held a drag does nothing, as a
        // toggle repeated on each mouse move would flip the step back and forth.
        drawNote(working, step, p.y);
    }

    // A stroke over notes that are already as drawn hands nothing over, so playback goes on
    // untouched; the selection and the step line still follow the pointer.
    if (working != before)
        commit();
    sync();
}

void VeltoEditor::toggleStepFlag(int k)
{
    // While updating is set the toggles do not count as user input, so no undo step is recorded.
    if (updating || k < 0 || k > 3)
        return;
    checkpoint();
    auto& step = working.steps[static_cast<size_t>(selectedStep)];
    // Takes the button's state instead of inverting the step's flag, so the step ends up as the
    // button shows.
    const bool on = stepToggles[static_cast<size_t>(k)].getToggleState();
    switch (k)
    {
    case 0:
        step.rest = on;
        break;
    case 1:
        step.accent = on;
        break;
    case 2:
        step.slide = on;
        break;
    default:
        step.locked = on;
        break;
    }
    commit();
    sync();
}

bool VeltoEditor::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
    {
        // Ctrl+Z arrives here with the control character 26 as its text, not the letter.
        const auto c = key.getTextCharacter();
        const int code = key.getKeyCode();
        const bool z = c == 'z' || c == 'Z' || c == 26 || code == 'z' || code == 'Z';
        if (mods.isCtrlDown() && z)
        {
            history(mods.isShiftDown());
            return true;
        }
        // Other combinations are left unhandled, so they can travel on to whatever else listens
        // for keys. The plain keys below therefore work only without Shift, Ctrl or Alt.
        return false;
    }

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::spaceKey)
    {
        play();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Stops at both ends without wrapping: in a phrase of 16 steps, right from step 15 stays
        // at 15. Selection is not part of the melody, so there is no checkpoint or commit.
        selectedStep =
            juce::jlimit(0, working.length - 1, selectedStep + (code == juce::KeyPress::leftKey ? -1 : 1));
        sync();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const auto index = static_cast<size_t>(selectedStep);
        if (working.steps[index].locked)
        {
            showNotice("This note is locked. Disable LOCK to edit its pitch.");
            // Reported as handled, so the refused arrow key does not go on to move something else.
            return true;
        }
        checkpoint();
        auto& step = working.steps[index];
        // Kept within the melody's degrees: with 8 of them the top is 7, and up from there stays
        // at 7. The rest flag is untouched, so a silent step can be retuned and stay silent.
        step.degree = juce::jlimit(0, tavr::degreeCount(working) - 1,
                                   step.degree + (code == juce::KeyPress::upKey ? 1 : -1));
        commit();
        sync();
        return true;
    }
    return false;
}
