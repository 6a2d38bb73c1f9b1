// The shared tail of every command: record, hand over, show.
#include "editor/edit_history.h"
#include "editor/velto_editor.h"
#include "engine/processor.h"
#include "model/transforms.h"

void VeltoEditor::checkpoint()
{
    velto::recordCheckpoint(undo, redo, working);
}

void VeltoEditor::history(bool redoing)
{
    // Undo and redo share one path, with the two stacks trading places. When stepHistory reports
    // no step, nothing is handed over.
    auto& source = redoing ? redo : undo;
    auto& target = redoing ? undo : redo;
    if (!velto::stepHistory(source, target, working))
        return;
    commit();
    sync();
}

void VeltoEditor::commit()
{
    // A refused melody is dropped and the processor's own is taken back. The controls are not
    // refreshed here, so history and settingsChanged call sync afterwards.
    if (!processor.setMelody(working))
    {
        working = processor.melody();
        showNotice("Change rejected: unlock out-of-range notes first. Previous phrase preserved.");
    }
    repaint();
}

void VeltoEditor::sync()
{
    // settingsChanged returns at once while this is set, so controls being filled one by one are
    // not read back as a half-updated melody.
    updating = true;

    const auto n = juce::dontSendNotification;
    // Combo box ids start at 1 because 0 means nothing is selected; range serves as its own id.
    // settingsChanged reads the boxes back in this same order, so the two must change together:
    // length 32 becomes id 2, and id 2 becomes 32 again.
    const std::array<int, 8> ids{
        working.key + 1,         working.octave + 1,
        working.scale + 1,       working.harmony + 1,
        working.progression + 1, working.length == 16 ? 1 : working.length == 32 ? 2 : 3,
        working.style + 1,       working.range};
    for (size_t i = 0; i < ids.size(); ++i)
        settingBoxes[i].setSelectedId(ids[i], n);

    const std::array<int, 6> values{working.density, working.accents, working.slides,
                                    working.gate,    working.swing,   working.tempo};
    for (size_t k = 0; k < values.size(); ++k)
        settingSliders[k].setValue(values[k], n);

    seedEditor.setText(juce::String(working.seed), false);

    // A shorter phrase may end before the selected step. At length 16 a selection of 40 becomes
    // 15, which keeps the lookup below inside the phrase.
    selectedStep = juce::jlimit(0, working.length - 1, selectedStep);
    const auto& step = working.steps[static_cast<size_t>(selectedStep)];
    stepToggles[0].setToggleState(step.rest, n);
    stepToggles[1].setToggleState(step.accent, n);
    stepToggles[2].setToggleState(step.slide, n);
    stepToggles[3].setToggleState(step.locked, n);

    // The final 4 is the octave number given to middle C, so pitch 60 reads C4.
    const auto note =
        juce::MidiMessage::getMidiNoteName(tavr::degreePitch(working, step.degree), true, true, 4);
    stepLabel.setText("STEP " + juce::String(selectedStep + 1) + "   /   " + note + "   /   " +
                          juce::String(working.length / 16) + " bars",
                      n);

    undoButton.setEnabled(!undo.empty());
    redoButton.setEnabled(!redo.empty());

    updating = false;
    repaint();
}

void VeltoEditor::settingsChanged()
{
    if (updating)
        return;

    auto next = working;
    auto id = [this](size_t box) { return settingBoxes[box].getSelectedId(); };
    next.key = id(0) - 1;
    next.octave = id(1) - 1;
    next.scale = id(2) - 1;
    next.harmony = id(3) - 1;
    next.progression = id(4) - 1;
    next.length = id(5) == 1 ? 16 : id(5) == 2 ? 32 : 64;
    next.style = id(6) - 1;
    next.range = id(7);

    auto value = [this](size_t k) { return static_cast<int32_t>(settingSliders[k].getValue()); };
    next.density = value(0);
    next.accents = value(1);
    next.slides = value(2);
    next.gate = value(3);
    next.swing = value(4);
    next.tempo = value(5);

    const auto seed = seedEditor.getText().getLargeIntValue();
    // Empty text parses as 0 and is refused; the upper limit is the largest 32-bit unsigned value.
    // A refusal also drops the other control changes, and sync puts the old values back.
    if (seed < 1 || seed > 4294967295LL)
    {
        sync();
        return;
    }
    next.seed = static_cast<uint32_t>(seed);

    if (!tavr::lowerToRange(next))
    {
        showNotice("Unlock out-of-range steps before reducing range or changing scale.");
        sync();
        return;
    }

    if (next == working)
        return;

    // The checkpoint records working, so it must come before working is replaced. During a drag it
    // is skipped here, and passing slider values do not each become an undo step.
    if (!dragging)
        checkpoint();
    working = next;
    commit();
    sync();
}
