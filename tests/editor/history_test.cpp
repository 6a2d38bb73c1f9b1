/*
 * Checks how the window's setting controls, the session's melody and the undo history stay in
 * step. A test moves a control as a user would, then reads the melody from both the session and
 * the processor, the history counts, and what the controls display. Loading a melody with use()
 * also empties the history, so tests that call it can count undo entries from zero. The later
 * tests close and reopen the window to show which state lives outside it.
 */
#include "editor_fixture.h"

using editor_test::choose;
using editor_test::click;
using editor_test::EditorTest;

namespace
{
// A command that always records a checkpoint and changes the melody: NOTE DENSITY moved by one.
void nudgeDensity(VeltoEditor& e)
{
    // A slider reports only a real change of value, so at 100 this jumps back to 10 instead of
    // staying put.
    auto& slider = editor_test::control<juce::Slider>(e, "density");
    slider.setValue(slider.getValue() < 100 ? slider.getValue() + 1 : 10, juce::sendNotificationSync);
}

// A pick in each setting box and the field it writes.
struct Pick
{
    const char* box;
    // The box's item ID, not the value stored. JUCE keeps ID 0 for "nothing selected", so IDs
    // start at 1.
    int id;
    // A pointer to the member lets one loop check every setting, changing just this field in the
    // expected melody.
    int tavr::Melody::*field;
    int value;
};
// Most values are the ID minus one. The length items stand for 16 and 32 steps, and the range
// item's ID is the value itself.
const Pick boxPicks[] = {
    {"key", 1, &tavr::Melody::key, 0},
    {"octave", 1, &tavr::Melody::octave, 0},
    {"scale", 1, &tavr::Melody::scale, 0},
    {"harmony", 2, &tavr::Melody::harmony, 1},
    {"progression", 1, &tavr::Melody::progression, 0},
    {"length", 1, &tavr::Melody::length, 16},
    {"length", 2, &tavr::Melody::length, 32},
    {"style", 1, &tavr::Melody::contour, 0},
    {"range", 2, &tavr::Melody::range, 2},
};

// Each setting slider and its field.
const std::pair<const char*, int tavr::Melody::*> sliderFields[] = {
    {"density", &tavr::Melody::density}, {"accents", &tavr::Melody::accents},
    {"slides", &tavr::Melody::slides},   {"gate", &tavr::Melody::gate},
    {"swing", &tavr::Melody::swing},     {"tempo", &tavr::Melody::tempo}};
} // namespace

// Two different kinds of edit are undone and redone in full, and both ends are compared as whole
// melodies.
TEST_F(EditorTest, UndoRedoRestoreExactlyAndANewChangeEmptiesRedo)
{
    auto& key = control<juce::ComboBox>("key");
    auto& undo = control<juce::TextButton>("undo");
    auto& redo = control<juce::TextButton>("redo");
    const auto a = working();
    typeSeed("77");
    // Item 5 stores key 4, as the check below shows.
    choose(key, 5); // ROOT NOTE E
    const auto c = working();
    EXPECT_EQ(c.seed, 77u);
    EXPECT_EQ(c.key, 4);

    click(undo);
    click(undo);
    EXPECT_EQ(working(), a);
    EXPECT_EQ(processor.melody(), a);
    EXPECT_EQ(control<juce::Label>("seed").getText(), "1");
    EXPECT_TRUE(redo.isEnabled());

    click(redo);
    click(redo);
    EXPECT_EQ(working(), c);
    EXPECT_EQ(processor.melody(), c);
    EXPECT_EQ(key.getSelectedId(), 5);

    // Goes back twice so that two redo entries exist for the new change to discard.
    click(undo);
    click(undo);
    nudgeDensity(*editor);
    EXPECT_EQ(history().redoCount(), 0u);
    EXPECT_FALSE(redo.isEnabled());
}

TEST_F(EditorTest, ASliderDragIsOneUndoStepEvenWithoutMovement)
{
    auto& density = control<juce::Slider>("density");
    density.setValue(50, juce::sendNotificationSync);
    // Counted after the value is set, because that change makes an entry of its own.
    const size_t entries = history().undoCount();

    // setValue alone does not start a drag, so the start and end handlers are called by hand
    // around the moves.
    density.onDragStart();
    for (int v = 51; v <= 80; ++v)
        density.setValue(v, juce::sendNotificationSync);
    density.onDragEnd();
    EXPECT_EQ(history().undoCount(), entries + 1);
    // The single entry holds the value from before the drag, 50, and none of the 30 values passed
    // on the way.
    EXPECT_EQ(history().lastUndo().density, 50);
    EXPECT_EQ(processor.melody().density, 80);

    density.onDragStart();
    density.onDragEnd();
    ASSERT_EQ(history().undoCount(), entries + 2);
    // A drag that moves nothing still records a checkpoint, equal to the current melody, so
    // undoing it changes nothing visible.
    EXPECT_EQ(history().lastUndo(), working());
}

TEST_F(EditorTest, SeedFieldRecordsNothingUnchangedAndPutsBackAnInvalidSeed)
{
    auto& seed = control<juce::Label>("seed");
    // "1" and "01" are the seed already in use. Zero, 4294967296 (one more than 32 bits can hold)
    // and empty text are invalid, and the field must return to 1.
    for (const char* typed : {"1", "01", "0", "4294967296", ""})
    {
        SCOPED_TRACE(typed);
        typeSeed(typed);
        EXPECT_EQ(seed.getText(), "1");
        EXPECT_EQ(history().undoCount(), 0u);
        EXPECT_EQ(processor.melody().seed, 1u);
    }

    // The largest 32-bit value is still accepted.
    typeSeed("4294967295");
    EXPECT_EQ(processor.melody().seed, 4294967295u);
    EXPECT_EQ(history().undoCount(), 1u);
}

TEST_F(EditorTest, NarrowingTheRangeLowersUnlockedStepsAndIsRefusedForALockedOne)
{
    auto base = processor.melody();
    base.scale = 0;
    base.range = 3;
    base.length = 16;
    // Scale 0 has seven notes, so three octaves give degrees 0 to 20 and this step sits on the
    // highest one.
    base.steps[3].degree = 20;

    struct Case
    {
        const char* box;
        int id;
        int expected;
    };
    // One octave of seven notes ends at degree 6. Five notes over three octaves make 15 degrees,
    // so the highest is 14.
    const Case cases[] = {{"range", 1, 6}, {"scale", 11, 14}}; // "1 octave"; "Minor pentatonic" at 3 octaves
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        // Restoring the base each time empties the history, which is why exactly one entry is
        // expected in both passes.
        use(base);
        choose(control<juce::ComboBox>(c.box), c.id);
        EXPECT_EQ(working().steps[3].degree, c.expected);
        EXPECT_EQ(processor.melody(), working());
        EXPECT_EQ(history().undoCount(), 1u);
    }

    // The same with the step locked, and with a locked dormant step: refused, nothing recorded.
    for (const size_t index : {size_t{3}, size_t{40}})
    {
        SCOPED_TRACE(index);
        auto locked = base;
        locked.steps[index].degree = 20;
        locked.steps[index].locked = true;
        use(locked);
        auto& range = control<juce::ComboBox>("range");
        choose(range, 1);
        EXPECT_EQ(control<juce::Label>("notice").getText(),
                  "Unlock out-of-range steps before reducing range or changing scale.");
        // The box had already moved to the new item, so the refusal must also put it back to 3.
        EXPECT_EQ(range.getSelectedId(), 3);
        EXPECT_EQ(working(), locked);
        EXPECT_EQ(processor.melody(), locked);
        EXPECT_EQ(history().undoCount(), 0u);
    }
}

TEST_F(EditorTest, ShorteningThePhraseClampsTheSelectionAndTheStepLine)
{
    auto m = processor.melody();
    m.length = 64;
    use(m);
    select(50);
    choose(control<juce::ComboBox>("length"), 1);
    EXPECT_EQ(working().length, 16);
    // Step 50 no longer exists, so the selection falls to the last live step, index 15, which the
    // step line shows as 16.
    EXPECT_EQ(editor->selectedStep(), 15);
    auto& stepLine = control<juce::Label>("stepLine");
    EXPECT_TRUE(stepLine.getText().startsWith("STEP 16   /   "));
    EXPECT_TRUE(stepLine.getText().endsWith("   /   1 bars"));

    // Degree 0 in C, "Mid / C3" reads C3.
    select(0);
    EXPECT_EQ(stepLine.getText(), "STEP 1   /   C3   /   1 bars");
}

// The step count beside PHRASE LENGTH takes any length; the box names the bars and shows any
// other length as text. Each change is one undo step, and the selection stays on a live step.
TEST_F(EditorTest, TheStepCountSetsAnyLengthAndTheBoxShowsItsBarsOrItsSteps)
{
    auto m = processor.melody();
    m.length = 32;
    use(m);
    select(20);
    auto& steps = control<juce::Slider>("lengthSteps");
    auto& box = control<juce::ComboBox>("length");
    EXPECT_EQ(steps.getValue(), 32.0);
    EXPECT_EQ(steps.getMinimum(), 1.0);
    EXPECT_EQ(steps.getMaximum(), 64.0);
    const int undoBefore = static_cast<int>(history().undoCount());

    // 13 steps is no whole number of bars, so no item in the box matches it.
    steps.setValue(13, juce::sendNotificationSync);
    EXPECT_EQ(working().length, 13);
    EXPECT_EQ(processor.melody().length, 13);
    EXPECT_EQ(editor->selectedStep(), 12);
    // ID 0 means no item is selected; the box shows the length as free text instead.
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_EQ(box.getText(), "13 steps");
    EXPECT_TRUE(control<juce::Label>("stepLine").getText().endsWith("   /   13 steps"));
    EXPECT_EQ(static_cast<int>(history().undoCount()), undoBefore + 1);
    auto expected = m;
    expected.length = 13;
    EXPECT_EQ(working(), expected); // only the length: the dormant steps keep their notes

    choose(box, 3);
    EXPECT_EQ(working().length, 64);
    EXPECT_EQ(steps.getValue(), 64.0);
    steps.setValue(1, juce::sendNotificationSync);
    EXPECT_EQ(working().length, 1);
    EXPECT_EQ(box.getText(), "1 step");

    // Three changes were made: 13, 64 and 1. Two undos lead back to 13 and the third to the
    // original 32, where the box can select an item again.
    auto& undo = control<juce::TextButton>("undo");
    click(undo);
    click(undo);
    EXPECT_EQ(working().length, 13);
    EXPECT_EQ(steps.getValue(), 13.0);
    EXPECT_EQ(box.getText(), "13 steps");
    click(undo);
    EXPECT_EQ(working(), m);
    EXPECT_EQ(box.getSelectedId(), 2);
}

TEST_F(EditorTest, ControlsShowTheWorkingMelodyAndReadBackIntoIt)
{
    // Every setting here differs from the value written to it later in the test, so each pick is a
    // real change and a control that does nothing is noticed.
    auto m = processor.melody();
    m.key = 11;
    m.octave = 2;
    m.scale = 10;
    m.harmony = 7;
    m.progression = 4;
    m.length = 64;
    m.contour = 3;
    m.range = 3;
    m.density = 10;
    m.accents = 100;
    m.slides = 0;
    m.gate = 95;
    m.swing = 60;
    m.tempo = 240;
    // Too big for a signed 32-bit number, so a seed passed through an int would show up as
    // negative.
    m.seed = 4000000000u;
    use(m);

    const std::pair<const char*, int> ids[] = {{"key", 12},    {"octave", 3},      {"scale", 11},
                                               {"harmony", 8}, {"progression", 5}, {"length", 3},
                                               {"style", 4},   {"range", 3}};
    for (const auto& [box, id] : ids)
        EXPECT_EQ(control<juce::ComboBox>(box).getSelectedId(), id) << box;
    const std::pair<const char*, double> values[] = {{"density", 10}, {"accents", 100}, {"slides", 0},
                                                     {"gate", 95},    {"swing", 60},    {"tempo", 240}};
    for (const auto& [slider, value] : values)
        EXPECT_EQ(control<juce::Slider>(slider).getValue(), value) << slider;
    EXPECT_EQ(control<juce::Label>("seed").getText(), "4000000000");

    // Each control writes its own field and nothing else.
    for (const auto& p : boxPicks)
    {
        SCOPED_TRACE(p.box);
        // Starts again from the same melody, so an earlier pick cannot hide or cause a difference
        // in this one.
        use(m);
        choose(control<juce::ComboBox>(p.box), p.id);
        auto expected = m;
        expected.*p.field = p.value;
        EXPECT_EQ(working(), expected);
    }
    for (const auto& [slider, field] : sliderFields)
    {
        SCOPED_TRACE(slider);
        use(m);
        // 50 is within the limits of all six sliders, including the tempo, which goes no lower
        // than 40.
        control<juce::Slider>(slider).setValue(50, juce::sendNotificationSync);
        auto expected = m;
        expected.*field = 50;
        EXPECT_EQ(working(), expected);
        EXPECT_EQ(processor.melody(), expected);
    }
}

// The history belongs to the editing session, which the processor owns: closing the window
// loses none of it.
TEST_F(EditorTest, UndoAfterClosingAndReopeningTheWindowRestoresTheEarlierPhrase)
{
    const auto before = working();
    click(control<juce::TextButton>("generate"));
    const auto generated = working();
    ASSERT_NE(generated, before);

    editor.reset();
    // With the window gone, the processor still has to hold the generated phrase.
    EXPECT_EQ(processor.melody(), generated);
    open();
    EXPECT_EQ(working(), generated);
    EXPECT_TRUE(control<juce::TextButton>("undo").isEnabled());
    EXPECT_FALSE(control<juce::TextButton>("redo").isEnabled());
    click(control<juce::TextButton>("undo"));
    EXPECT_EQ(working(), before);
    EXPECT_EQ(processor.melody(), before);
    EXPECT_EQ(control<juce::Label>("seed").getText(), juce::String(before.seed));

    // The step forward survives another reopening too.
    editor.reset();
    open();
    // The history is at its start again, so undo is disabled, while the undone step is still there
    // to redo.
    EXPECT_FALSE(control<juce::TextButton>("undo").isEnabled());
    click(control<juce::TextButton>("redo"));
    EXPECT_EQ(working(), generated);
    EXPECT_EQ(processor.melody(), generated);

    // A phrase that reached the processor from outside while the window was closed (a restored
    // project) starts the history afresh: no undo leads back into another phrase.
    editor.reset();
    // Differs from the generated phrase only in its seed, which is enough to count as another
    // phrase.
    auto outside = generated;
    outside.seed = generated.seed + 7;
    // Restored while no window is open, so the history has to be emptied by the session itself.
    ASSERT_TRUE(processor.session().restore(outside));
    open();
    EXPECT_EQ(working(), outside);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_FALSE(control<juce::TextButton>("undo").isEnabled());
}
