#include "editor_fixture.h"

using editor_test::click;
using editor_test::EditorTest;
using editor_test::mouseAt;
using juce::ModifierKeys;

namespace
{
const ModifierKeys left{ModifierKeys::leftButtonModifier};
const ModifierKeys right{ModifierKeys::rightButtonModifier};
const ModifierKeys middle{ModifierKeys::middleButtonModifier};

ModifierKeys with(ModifierKeys button, int keys)
{
    return ModifierKeys(button.getRawFlags() | keys);
}

// "Natural minor", two octaves (14 degrees), 16 steps, every step a rest at degree 3.
tavr::Melody plain16()
{
    tavr::Melody m;
    m.scale = 0;
    m.range = 2;
    m.length = 16;
    for (auto& s : m.steps)
        s = {3, true, false, false, false};
    return m;
}

// Note editing runs at 75 % so that every position goes through the view transform.
class NoteEditing : public EditorTest
{
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->setSize(900, 780);
        ASSERT_FLOAT_EQ(editor->viewScale, 0.75f);
        use(plain16());
    }

    void press(float x, float y, ModifierKeys mods = left)
    {
        editor->mouseDown(mouseAt(*editor, {x, y}, mods));
    }
    void drag(float x, float y, ModifierKeys mods = left)
    {
        editor->mouseDrag(mouseAt(*editor, {x, y}, mods));
    }
    void release(float x, float y, ModifierKeys mods = left)
    {
        editor->mouseUp(mouseAt(*editor, {x, y}, mods));
    }
    void tap(float x, float y, ModifierKeys mods = left)
    {
        press(x, y, mods);
        release(x, y, mods);
    }
    const tavr::Step& step(int i) const { return editor->working.steps[static_cast<size_t>(i)]; }
    bool key(int code, int mods = 0, juce::juce_wchar c = 0)
    {
        return editor->keyPressed(juce::KeyPress(code, ModifierKeys(mods), c));
    }
};
} // namespace

TEST_F(NoteEditing, PressesDrawTheDegreeUnderThePointerAtBothEndsOfTheRoll)
{
    struct Case
    {
        float x, y;
        int step, degree, range;
    };
    const Case cases[] = {
        {92, 791, 0, 0, 2},  {1151, 562, 15, 13, 2}, {158, 700, 0, 5, 2},
        {159, 700, 1, 5, 2}, {600, 562, 7, 20, 3},   {600, 780, 7, 1, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.x) + ", " + juce::String(c.y));
        auto m = plain16();
        m.range = c.range;
        use(m);
        tap(c.x, c.y);
        EXPECT_EQ(editor->selectedStep, c.step);
        EXPECT_EQ(step(c.step).degree, c.degree);
        EXPECT_FALSE(step(c.step).rest);
        EXPECT_EQ(processor.melody(), editor->working);
    }
}

TEST_F(NoteEditing, ModifiersApplyInOrderAltLockedShiftRightCtrl)
{
    using MK = ModifierKeys;
    struct Case
    {
        const char* what;
        bool locked;
        ModifierKeys mods;
        tavr::Step expected; // starting from {3, rest, -, -, locked?}
    };
    const Case cases[] = {
        {"alt locks", false, with(left, MK::altModifier), {3, true, false, false, true}},
        {"alt unlocks", true, with(left, MK::altModifier), {3, true, false, false, false}},
        {"alt+shift only locks",
         false,
         with(left, MK::altModifier | MK::shiftModifier),
         {3, true, false, false, true}},
        {"locked: nothing", true, left, {3, true, false, false, true}},
        {"locked: shift nothing", true, with(left, MK::shiftModifier), {3, true, false, false, true}},
        {"shift toggles rest", false, with(left, MK::shiftModifier), {3, false, false, false, false}},
        {"shift beats right", false, with(right, MK::shiftModifier), {3, false, false, false, false}},
        {"right toggles accent", false, right, {3, true, true, false, false}},
        {"right beats ctrl", false, with(right, MK::ctrlModifier), {3, true, true, false, false}},
        {"ctrl toggles slide", false, with(left, MK::ctrlModifier), {3, true, false, true, false}},
        {"left draws", false, left, {10, false, false, false, false}},
        {"middle draws", false, middle, {10, false, false, false, false}},
    };
    // (700, 611) is step 9, degree ((791 - 611) x 14) div 230 = 10.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto m = plain16();
        m.steps[9].locked = c.locked;
        use(m);
        editor->undo.clear();
        tap(700, 611, c.mods);
        EXPECT_EQ(step(9), c.expected);
        EXPECT_EQ(editor->selectedStep, 9);
        EXPECT_EQ(editor->undo.size(), 1u); // also when nothing changed
    }
}

TEST_F(NoteEditing, AStrokeIsOneUndoStepAndOnlyPlainDragsDraw)
{
    const int version = processor.melodyVersion;
    press(100, 700);
    for (int k = 1; k < 8; ++k)
        drag(100 + 66.25f * static_cast<float>(k), 700 - 14.0f * static_cast<float>(k));
    release(560, 600);
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(step(k).rest) << k;
    EXPECT_GT(step(7).degree, step(0).degree);
    EXPECT_EQ(editor->undo.size(), 1u);
    EXPECT_GT(processor.melodyVersion, version);
    click(editor->undoButton);
    EXPECT_EQ(editor->working, plain16());

    // A right-button press toggles the accent, and dragging on with it held draws nothing.
    press(100, 700, right);
    drag(300, 650, right);
    EXPECT_TRUE(step(0).accent);
    EXPECT_TRUE(step(0).rest);
    EXPECT_TRUE(step(3).rest);
    release(300, 650, right);

    // A plain press on a locked step selects it and draws nothing; the drag on draws elsewhere.
    auto m = plain16();
    m.steps[0].locked = true;
    use(m);
    press(100, 700);
    drag(230, 700);
    release(230, 700);
    EXPECT_EQ(step(0), m.steps[0]);
    EXPECT_FALSE(step(2).rest);
    EXPECT_EQ(editor->undo.size(), 1u);
}

TEST_F(NoteEditing, LeavingTheRollStopsTheStrokeAndComingBackDrawsAgain)
{
    press(100, 700);
    EXPECT_TRUE(editor->dragging);
    const auto afterPress = editor->working;
    const int version = processor.melodyVersion;

    drag(300, 850); // below the roll: no change, no hand-over
    drag(300, 300);
    EXPECT_EQ(editor->working, afterPress);
    EXPECT_EQ(processor.melodyVersion, version);

    drag(300, 700); // back in while held
    EXPECT_FALSE(step(3).rest);
    release(300, 700);
    EXPECT_FALSE(editor->dragging);

    // A press outside the roll ends any gesture: dragging in afterwards changes nothing.
    const auto before = editor->working;
    press(50, 700);
    EXPECT_FALSE(editor->dragging);
    drag(500, 700);
    EXPECT_EQ(editor->working, before);

    // Outside the centred design area: a window margin never hits the roll.
    editor->setSize(1400, 1040);
    editor->mouseDown(mouseAt(*editor, {-50, 700}, left));
    EXPECT_FALSE(editor->dragging);
}

TEST_F(NoteEditing, ShiftPressMakesANoteARestAgainAndKeepsItsDegree)
{
    tap(700, 611);
    EXPECT_EQ(step(9), (tavr::Step{10, false, false, false, false}));
    tap(700, 611, with(left, ModifierKeys::shiftModifier));
    EXPECT_EQ(step(9), (tavr::Step{10, true, false, false, false}));
}

TEST_F(NoteEditing, ArrowsMoveTheSelectionAndThePitch)
{
    EXPECT_TRUE(key(juce::KeyPress::leftKey));
    EXPECT_EQ(editor->selectedStep, 0);
    EXPECT_TRUE(editor->undo.empty());
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_EQ(editor->selectedStep, 1);
    EXPECT_TRUE(editor->stepLabel.getText().startsWith("STEP 2"));
    EXPECT_TRUE(editor->undo.empty());

    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(step(1).degree, 4);
    EXPECT_TRUE(step(1).rest); // the rest flag stays
    EXPECT_EQ(processor.melody(), editor->working);
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_EQ(step(1).degree, 2);
    EXPECT_EQ(editor->undo.size(), 3u);

    // At the top it stays at the top and still records an undo entry.
    auto m = plain16();
    m.steps[0].degree = 13;
    use(m);
    editor->selectedStep = 0;
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(step(0).degree, 13);
    EXPECT_EQ(editor->undo.size(), 1u);

    for (int i = 0; i < 20; ++i)
        key(juce::KeyPress::rightKey);
    EXPECT_EQ(editor->selectedStep, 15);
}

TEST_F(NoteEditing, ALockedNoteRefusesArrowPitchChangesWithANotice)
{
    auto m = plain16();
    m.steps[0].locked = true;
    use(m);
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(editor->working, m);
    EXPECT_TRUE(editor->undo.empty());
    EXPECT_EQ(editor->noticeLabel.getText(), "This note is locked. Disable LOCK to edit its pitch.");
}

TEST_F(NoteEditing, CtrlZUndoesCtrlShiftZRedoesAndOtherKeysAreNotUsed)
{
    using MK = ModifierKeys;
    const auto before = editor->working;
    tap(700, 611);
    const auto after = editor->working;

    // Ctrl+Z comes with key code 'z' and the control character 26 as its text on this platform.
    EXPECT_TRUE(key('z', MK::ctrlModifier, 26));
    EXPECT_EQ(editor->working, before);
    EXPECT_TRUE(key('Z', MK::ctrlModifier | MK::shiftModifier, 26));
    EXPECT_EQ(editor->working, after);
    EXPECT_TRUE(key('z', MK::ctrlModifier | MK::altModifier, 26));
    EXPECT_EQ(editor->working, before);
    EXPECT_TRUE(key('z', MK::ctrlModifier, 'z')); // and with the letter itself
    EXPECT_EQ(editor->working, before);           // nothing left to undo, still used

    EXPECT_FALSE(key('a', MK::ctrlModifier, 1));
    EXPECT_FALSE(key('z', MK::shiftModifier, 'Z'));
    EXPECT_FALSE(key(juce::KeyPress::leftKey, MK::shiftModifier));
    EXPECT_FALSE(key('x', 0, 'x'));
    EXPECT_FALSE(key(juce::KeyPress::returnKey));
    EXPECT_EQ(editor->working, before);

    EXPECT_TRUE(key(juce::KeyPress::spaceKey, 0, ' '));
    EXPECT_EQ(processor.transportRequest.load(), 1);
}

TEST_F(NoteEditing, StepTogglesSetTheSelectedStepsFlagsAlsoWhenLocked)
{
    auto m = plain16();
    m.steps[6].locked = true;
    use(m);
    editor->selectedStep = 6;
    editor->sync();

    click(editor->stepToggles[1]); // ACCENT
    EXPECT_TRUE(step(6).accent);
    EXPECT_TRUE(editor->stepToggles[1].getToggleState());
    click(editor->stepToggles[0]); // REST off
    EXPECT_FALSE(step(6).rest);
    click(editor->stepToggles[2]); // SLIDE
    EXPECT_TRUE(step(6).slide);
    click(editor->stepToggles[3]); // LOCK off
    EXPECT_FALSE(step(6).locked);
    EXPECT_EQ(step(6).degree, 3);
    EXPECT_EQ(editor->undo.size(), 4u);
    EXPECT_EQ(processor.melody(), editor->working);

    // sync writes the toggles without running their handlers.
    const auto undoSize = editor->undo.size();
    editor->selectedStep = 2;
    editor->sync();
    EXPECT_FALSE(editor->stepToggles[1].getToggleState());
    EXPECT_EQ(editor->undo.size(), undoSize);
}
