#include "editor/edit_history.h"
#include "editor_fixture.h"

using editor_test::choose;
using editor_test::click;
using editor_test::EditorTest;

namespace
{
// A command that always records a checkpoint and changes the melody: NOTE DENSITY moved by one.
void nudgeDensity(VeltoEditor& e)
{
    auto& slider = e.settingSliders[0];
    slider.setValue(slider.getValue() < 100 ? slider.getValue() + 1 : 10, juce::sendNotificationSync);
}
} // namespace

TEST(EditHistory, CheckpointsAreCappedAtOneHundredAndClearRedo)
{
    std::vector<tavr::Melody> undo, redo(3);
    tavr::Melody m;
    for (uint32_t i = 1; i <= 101; ++i)
    {
        m.seed = i;
        velto::recordCheckpoint(undo, redo, m);
        EXPECT_TRUE(redo.empty());
    }
    ASSERT_EQ(undo.size(), 100u);
    EXPECT_EQ(undo.front().seed, 2u);
    EXPECT_EQ(undo.back().seed, 101u);

    // Undo and redo move entries without any limit; an empty source does nothing.
    tavr::Melody working;
    working.seed = 500;
    std::vector<tavr::Melody> empty;
    EXPECT_FALSE(velto::stepHistory(empty, undo, working));
    EXPECT_EQ(working.seed, 500u);
    EXPECT_EQ(undo.size(), 100u);
    EXPECT_TRUE(velto::stepHistory(undo, redo, working));
    EXPECT_EQ(working.seed, 101u);
    EXPECT_EQ(redo.back().seed, 500u);
}

TEST_F(EditorTest, OneHundredAndOneCommandsLeaveOneHundredUndoSteps)
{
    const auto first = editor->working;
    for (int i = 0; i < 101; ++i)
        nudgeDensity(*editor);
    EXPECT_EQ(editor->undo.size(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(editor->undoButton.isEnabled()) << i;
        click(editor->undoButton);
    }
    EXPECT_FALSE(editor->undoButton.isEnabled());
    EXPECT_NE(editor->working, first); // the first melody is gone
    EXPECT_EQ(editor->working.density, first.density + 1);
    EXPECT_EQ(processor.melody(), editor->working);
}

TEST_F(EditorTest, UndoRedoRestoreExactlyAndANewChangeEmptiesRedo)
{
    const auto a = editor->working;
    editor->seedEditor.setText("77", false);
    editor->settingsChanged();
    choose(editor->settingBoxes[0], 5); // ROOT NOTE E
    const auto c = editor->working;
    EXPECT_EQ(c.seed, 77u);
    EXPECT_EQ(c.key, 4);

    click(editor->undoButton);
    click(editor->undoButton);
    EXPECT_EQ(editor->working, a);
    EXPECT_EQ(processor.melody(), a);
    EXPECT_EQ(editor->seedEditor.getText(), "1");
    EXPECT_TRUE(editor->redoButton.isEnabled());

    click(editor->redoButton);
    click(editor->redoButton);
    EXPECT_EQ(editor->working, c);
    EXPECT_EQ(processor.melody(), c);
    EXPECT_EQ(editor->settingBoxes[0].getSelectedId(), 5);

    click(editor->undoButton);
    click(editor->undoButton);
    nudgeDensity(*editor);
    EXPECT_TRUE(editor->redo.empty());
    EXPECT_FALSE(editor->redoButton.isEnabled());
}

TEST_F(EditorTest, ASliderDragIsOneUndoStepEvenWithoutMovement)
{
    auto& density = editor->settingSliders[0];
    density.setValue(50, juce::sendNotificationSync);
    editor->undo.clear();

    density.onDragStart();
    for (int v = 51; v <= 80; ++v)
        density.setValue(v, juce::sendNotificationSync);
    density.onDragEnd();
    EXPECT_EQ(editor->undo.size(), 1u);
    EXPECT_EQ(editor->undo.back().density, 50);
    EXPECT_EQ(processor.melody().density, 80);

    density.onDragStart();
    density.onDragEnd();
    ASSERT_EQ(editor->undo.size(), 2u);
    EXPECT_EQ(editor->undo.back(), editor->working);
}

TEST_F(EditorTest, SeedFieldRecordsNothingUnchangedAndPutsBackAnInvalidSeed)
{
    auto& seed = editor->seedEditor;
    seed.setText("1", false);
    editor->settingsChanged();
    EXPECT_TRUE(editor->undo.empty());

    for (const char* bad : {"0", "4294967296", ""})
    {
        SCOPED_TRACE(bad);
        seed.setText(bad, false);
        seed.onReturnKey();
        EXPECT_EQ(seed.getText(), "1");
        EXPECT_TRUE(editor->undo.empty());
        EXPECT_EQ(processor.melody().seed, 1u);
    }

    seed.setText("4294967295", false);
    seed.onReturnKey();
    EXPECT_EQ(processor.melody().seed, 4294967295u);
    EXPECT_EQ(editor->undo.size(), 1u);
}

TEST_F(EditorTest, NarrowingTheRangeLowersUnlockedStepsAndIsRefusedForALockedOne)
{
    auto base = processor.melody();
    base.scale = 0;
    base.range = 3;
    base.length = 16;
    base.steps[3].degree = 20;

    struct Case
    {
        size_t box;
        int id;
        int expected;
    };
    const Case cases[] = {{7, 1, 6}, {2, 11, 14}}; // "1 octave"; "Minor pentatonic" at 3 octaves
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        use(base);
        choose(editor->settingBoxes[c.box], c.id);
        EXPECT_EQ(editor->working.steps[3].degree, c.expected);
        EXPECT_EQ(processor.melody(), editor->working);
        EXPECT_EQ(editor->undo.size(), 1u);
    }

    // The same with the step locked, and with a locked dormant step: refused, nothing recorded.
    for (const size_t index : {size_t{3}, size_t{40}})
    {
        SCOPED_TRACE(index);
        auto locked = base;
        locked.steps[index].degree = 20;
        locked.steps[index].locked = true;
        use(locked);
        choose(editor->settingBoxes[7], 1);
        EXPECT_EQ(editor->noticeLabel.getText(),
                  "Unlock out-of-range steps before reducing range or changing scale.");
        EXPECT_EQ(editor->settingBoxes[7].getSelectedId(), 3);
        EXPECT_EQ(editor->working, locked);
        EXPECT_EQ(processor.melody(), locked);
        EXPECT_TRUE(editor->undo.empty());
    }
}

TEST_F(EditorTest, ShorteningThePhraseClampsTheSelectionAndTheStepLine)
{
    auto m = processor.melody();
    m.length = 64;
    use(m);
    editor->selectedStep = 50;
    choose(editor->settingBoxes[5], 1);
    EXPECT_EQ(editor->working.length, 16);
    EXPECT_EQ(editor->selectedStep, 15);
    EXPECT_TRUE(editor->stepLabel.getText().startsWith("STEP 16   /   "));
    EXPECT_TRUE(editor->stepLabel.getText().endsWith("   /   1 bars"));

    // Degree 0 in C, "Mid / C3" reads C3.
    editor->selectedStep = 0;
    editor->sync();
    EXPECT_EQ(editor->stepLabel.getText(), "STEP 1   /   C3   /   1 bars");
}

TEST_F(EditorTest, ARefusedMelodyPutsTheProcessorMelodyBackAndSaysSo)
{
    const auto before = processor.melody();
    editor->checkpoint();
    editor->working.seed = 0; // no command produces this; the processor must refuse it
    editor->commit();
    EXPECT_EQ(editor->working, before);
    EXPECT_EQ(editor->noticeLabel.getText(),
              "Change rejected: unlock out-of-range notes first. Previous phrase preserved.");
    EXPECT_EQ(editor->undo.size(), 1u);
}

TEST_F(EditorTest, ControlsShowTheWorkingMelodyAndReadBackIntoIt)
{
    auto m = processor.melody();
    m.key = 11;
    m.octave = 2;
    m.scale = 10;
    m.harmony = 7;
    m.progression = 4;
    m.length = 64;
    m.style = 3;
    m.range = 3;
    m.density = 10;
    m.accents = 100;
    m.slides = 0;
    m.gate = 95;
    m.swing = 60;
    m.tempo = 240;
    m.seed = 4000000000u;
    use(m);

    const int ids[] = {12, 3, 11, 8, 5, 3, 4, 3};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(editor->settingBoxes[i].getSelectedId(), ids[i]) << i;
    const double values[] = {10, 100, 0, 95, 60, 240};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ(editor->settingSliders[k].getValue(), values[k]) << k;
    EXPECT_EQ(editor->seedEditor.getText(), "4000000000");

    // Each control writes its own field and nothing else.
    struct Pick
    {
        size_t box;
        int id;
        int tavr::Melody::*field;
        int value;
    };
    const Pick picks[] = {
        {0, 1, &tavr::Melody::key, 0},         {1, 1, &tavr::Melody::octave, 0},
        {2, 1, &tavr::Melody::scale, 0},       {3, 2, &tavr::Melody::harmony, 1},
        {4, 1, &tavr::Melody::progression, 0}, {5, 1, &tavr::Melody::length, 16},
        {5, 2, &tavr::Melody::length, 32},     {6, 1, &tavr::Melody::style, 0},
        {7, 2, &tavr::Melody::range, 2},
    };
    for (const auto& p : picks)
    {
        SCOPED_TRACE(p.box);
        use(m);
        choose(editor->settingBoxes[p.box], p.id);
        auto expected = m;
        expected.*p.field = p.value;
        EXPECT_EQ(editor->working, expected);
    }
    const std::pair<size_t, int tavr::Melody::*> sliders[] = {
        {0, &tavr::Melody::density}, {1, &tavr::Melody::accents}, {2, &tavr::Melody::slides},
        {3, &tavr::Melody::gate},    {4, &tavr::Melody::swing},   {5, &tavr::Melody::tempo}};
    for (const auto& [k, field] : sliders)
    {
        SCOPED_TRACE(k);
        use(m);
        editor->settingSliders[k].setValue(50, juce::sendNotificationSync);
        auto expected = m;
        expected.*field = 50;
        EXPECT_EQ(editor->working, expected);
        EXPECT_EQ(processor.melody(), expected);
    }
}
