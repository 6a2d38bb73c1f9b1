/*
 * Shows the selected step as a line of text beside its toggles and turns a click on a toggle into
 * a session edit. show copies the melody into the controls silently; toggleStepFlag goes the other
 * way, from button to melody. A toggle's index ties both to the constructor's texts and IDs, so an
 * order changed in one place must change in all of them.
 */
#include "editor/step_details.h"

#include "editor/palette.h"
#include "model/note_names.h"
#include "model/settings.h"

namespace velto
{

StepDetails::StepDetails(EditingSession& editing, StepSelection& selected)
    : session(editing), selection(selected)
{
    addAndMakeVisible(stepLabel);
    stepLabel.setComponentID("stepLine");
    stepLabel.setColour(juce::Label::textColourId, ink);
    stepLabel.setFont(juce::Font(14.0f, juce::Font::plain));

    const std::array<const char*, 4> texts{"REST", "ACCENT", "SLIDE", "LOCK"};
    const std::array<const char*, 4> ids{"stepRest", "stepAccent", "stepSlide", "stepLock"};
    for (size_t k = 0; k < toggles.size(); ++k)
    {
        addAndMakeVisible(toggles[k]);
        toggles[k].setButtonText(texts[k]);
        toggles[k].setComponentID(ids[k]);
        toggles[k].onClick = [this, k] { toggleStepFlag(static_cast<int>(k)); };
    }
}

void StepDetails::resized()
{
    // The first toggle starts 452 from the right end (12 + 104 + 3 * 112), so the label stays
    // clear of it from a width of 762 up.
    stepLabel.setBounds(0, 0, 310, getHeight());
    // The toggles side by side against the right end.
    for (size_t k = 0; k < toggles.size(); ++k)
        toggles[k].setBounds(getWidth() - 12 - 104 - 112 * static_cast<int>(toggles.size() - 1 - k), 0, 104,
                             getHeight());
}

void StepDetails::show(const tavr::Melody& m)
{
    // A notification here would run onClick and write the shown state back as an edit.
    const auto n = juce::dontSendNotification;
    const auto& step = m.steps[static_cast<size_t>(selection.index())];
    toggles[0].setToggleState(step.rest, n);
    toggles[1].setToggleState(step.accent, n);
    toggles[2].setToggleState(step.slide, n);
    toggles[3].setToggleState(step.locked, n);

    const auto note = tavr::noteName(m, tavr::degreePitch(m, step.degree));
    stepLabel.setText("STEP " + juce::String(selection.index() + 1) + "   /   " + note + "   /   " +
                          juce::String(tavr::lengthText(m.length)),
                      n);
}

void StepDetails::toggleStepFlag(int flag)
{
    if (flag < 0 || flag > 3)
        return;
    // The button has already flipped when onClick runs, so its state is the wanted value.
    const bool on = toggles[static_cast<size_t>(flag)].getToggleState();
    const int index = selection.index();
    session.apply(
        [flag, on, index](tavr::Melody& m)
        {
            // No lock check: a locked step must still accept the click that unlocks it.
            auto& step = m.steps[static_cast<size_t>(index)];
            bool* const fields[] = {&step.rest, &step.accent, &step.slide, &step.locked};
            *fields[flag] = on;
        });
}

} // namespace velto
