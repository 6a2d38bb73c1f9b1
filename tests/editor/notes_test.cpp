/*
 * Edits notes as a user does, with mouse strokes in the phrase roll, key presses and the step
 * toggles, and checks what each leaves behind. An edit goes into the session's working melody, is
 * recorded in the undo history and is handed over to the processor, so the tests compare these
 * three and the selected step. The fixture gives each test a phrase of rests at degree 3, on which
 * a drawn note, a toggled flag and an untouched step all look different. Mouse positions are given
 * in design units and reach the roll through the scaled view.
 */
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

// Adds modifier keys to a mouse button by joining their raw flag bits.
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
    // The fields are degree, rest, accent, slide and locked, in that order, here and in the
    // expected steps below.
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
        // 900 x 780 is three quarters of the 1200 x 1040 design size in both directions, so the
        // scale is 0.75 with no margins.
        editor->setSize(900, 780);
        ASSERT_FLOAT_EQ(editor->viewScale(), 0.75f);
        use(plain16());
    }

    velto::PhraseRoll& roll() { return editor->phraseRoll(); }
    void press(float x, float y, ModifierKeys mods = left)
    {
        roll().mouseDown(mouseAt(roll(), {x, y}, mods));
    }
    void drag(float x, float y, ModifierKeys mods = left) { roll().mouseDrag(mouseAt(roll(), {x, y}, mods)); }
    void release(float x, float y, ModifierKeys mods = left)
    {
        roll().mouseUp(mouseAt(roll(), {x, y}, mods));
    }
    void tap(float x, float y, ModifierKeys mods = left)
    {
        press(x, y, mods);
        release(x, y, mods);
    }
    const tavr::Step& step(int i) { return working().steps[static_cast<size_t>(i)]; }
    // Returns whether the editor used the key, which is not the same as whether anything changed.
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
    // A step is 66.25 units wide from x = 92, so 158 still lies in step 0 and 159 in step 1. The
    // degree is (791 - y) x count div 230, with 14 degrees in two octaves and 21 in three: y = 562
    // gives 13 or 20, and y = 780 with three octaves gives 11 x 21 div 230 = 1.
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
        EXPECT_EQ(editor->selectedStep(), c.step);
        EXPECT_EQ(step(c.step).degree, c.degree);
        EXPECT_FALSE(step(c.step).rest);
        EXPECT_EQ(processor.melody(), working());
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
    // The combined cases prove the order. Alt with shift changes the lock and leaves the rest
    // flag, shift with the right button toggles the rest and not the accent, and the right button
    // with ctrl toggles the accent and not the slide. A press that none of these claims draws,
    // with the middle button as with the left.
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
        const size_t entries = history().undoCount();
        tap(700, 611, c.mods);
        EXPECT_EQ(step(9), c.expected);
        EXPECT_EQ(editor->selectedStep(), 9);
        EXPECT_EQ(history().undoCount(), entries + 1); // also when nothing changed
    }
}

TEST_F(NoteEditing, AStrokeIsOneUndoStepAndOnlyPlainDragsDraw)
{
    const auto& melodies = processor.engine().melodies();
    const int version = melodies.version();
    press(100, 700);
    // Each move goes one step right and 14 units up, so the stroke climbs from degree 5 on step 0
    // to (791 - 602) x 14 div 230 = 11 on step 7.
    for (int k = 1; k < 8; ++k)
        drag(100 + 66.25f * static_cast<float>(k), 700 - 14.0f * static_cast<float>(k));
    release(560, 600);
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(step(k).rest) << k;
    EXPECT_GT(step(7).degree, step(0).degree);
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_GT(melodies.version(), version);
    // A single undo has to take back all eight steps.
    click(control<juce::TextButton>("undo"));
    EXPECT_EQ(working(), plain16());

    // A right-button press toggles the accent, and dragging on with it held draws nothing.
    press(100, 700, right);
    drag(300, 650, right);
    EXPECT_TRUE(step(0).accent);
    EXPECT_TRUE(step(0).rest);
    // x = 300 lies in step 3, which a drawing drag would have turned into a note.
    EXPECT_TRUE(step(3).rest);
    release(300, 650, right);

    // A plain press on a locked step selects it and draws nothing; the drag on draws elsewhere.
    auto m = plain16();
    m.steps[0].locked = true;
    use(m);
    // The stroke starts on locked step 0 and goes on to x = 230, in step 2. The one undo entry
    // counted below is this stroke's, as use() leaves the history empty.
    press(100, 700);
    drag(230, 700);
    release(230, 700);
    EXPECT_EQ(step(0), m.steps[0]);
    EXPECT_FALSE(step(2).rest);
    EXPECT_EQ(history().undoCount(), 1u);
}

TEST_F(NoteEditing, LeavingTheRollStopsTheStrokeAndComingBackDrawsAgain)
{
    const auto& session = processor.session();
    press(100, 700);
    EXPECT_TRUE(session.inGesture());
    const auto afterPress = working();
    const int version = processor.engine().melodies().version();

    drag(300, 850); // below the roll: no change, no hand-over
    // Above the roll, whose top edge is near 791 - 230 = 561.
    drag(300, 300);
    EXPECT_EQ(working(), afterPress);
    EXPECT_EQ(processor.engine().melodies().version(), version);

    // The gesture stayed open while the pointer was outside, so the same stroke goes on drawing.
    drag(300, 700); // back in while held
    EXPECT_FALSE(step(3).rest);
    release(300, 700);
    EXPECT_FALSE(session.inGesture());

    // A press outside the roll ends any gesture: dragging in afterwards changes nothing.
    const auto before = working();
    // x = 50 is left of the roll, which begins at 92.
    press(50, 700);
    EXPECT_FALSE(session.inGesture());
    drag(500, 700);
    EXPECT_EQ(working(), before);

    // Outside the centred design area: a window margin never hits the roll, neither as the
    // framework finds the component under the pointer nor when handed to the roll itself.
    editor->setSize(1400, 1040);
    // A hidden component finds nothing under a point, so without this the lookup that expects the
    // roll would fail.
    editor->setVisible(true);
    // The design keeps scale 1 in this window and is centred with 100 units on either side, so
    // design x = -50 falls at window x = 50, inside the left margin.
    const auto margin = juce::Point<float>(-50.0f, 700.0f).transformedBy(editor->view());
    EXPECT_NE(editor->getComponentAt(margin), &roll());
    EXPECT_EQ(editor->getComponentAt(juce::Point<float>(600.0f, 700.0f).transformedBy(editor->view())),
              &roll());
    press(-50, 700);
    EXPECT_FALSE(session.inGesture());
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
    auto& stepLine = control<juce::Label>("stepLine");
    // At the first step the key is still used but the selection stays, and moving the selection
    // records no undo entry.
    EXPECT_TRUE(key(juce::KeyPress::leftKey));
    EXPECT_EQ(editor->selectedStep(), 0);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_TRUE(key(juce::KeyPress::rightKey));
    EXPECT_EQ(editor->selectedStep(), 1);
    EXPECT_TRUE(stepLine.getText().startsWith("STEP 2"));
    EXPECT_EQ(history().undoCount(), 0u);

    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(step(1).degree, 4);
    EXPECT_TRUE(step(1).rest); // the rest flag stays
    EXPECT_EQ(processor.melody(), working());
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_EQ(step(1).degree, 2);
    // One entry for each pitch key: 3 went up to 4 and then down twice to 2.
    EXPECT_EQ(history().undoCount(), 3u);

    // At the top it stays at the top and still records an undo entry.
    auto m = plain16();
    // 13 is the highest of the 14 degrees in two octaves.
    m.steps[0].degree = 13;
    use(m);
    select(0);
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(step(0).degree, 13);
    EXPECT_EQ(history().undoCount(), 1u);

    // Twenty presses are more than the phrase has steps; the selection stops at the last one and
    // does not wrap round.
    for (int i = 0; i < 20; ++i)
        key(juce::KeyPress::rightKey);
    EXPECT_EQ(editor->selectedStep(), 15);
}

TEST_F(NoteEditing, ALockedNoteRefusesArrowPitchChangesWithANotice)
{
    auto m = plain16();
    m.steps[0].locked = true;
    use(m);
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(working(), m);
    // Unlike a click on a locked step in the roll, a refused arrow key records no undo entry.
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(control<juce::Label>("notice").getText(),
              "This note is locked. Disable LOCK to edit its pitch.");
}

// Regression: a click on a locked step did nothing without a word, while the Up arrow said why.
TEST_F(NoteEditing, EveryClickOnALockedStepButAltsShowsTheArrowsNotice)
{
    using MK = ModifierKeys;
    const std::pair<const char*, ModifierKeys> clicks[] = {
        {"draw", left},
        {"shift", with(left, MK::shiftModifier)},
        {"right", right},
        {"ctrl", with(left, MK::ctrlModifier)},
    };
    auto m = plain16();
    m.steps[9].locked = true;
    use(m);
    auto& line = control<juce::Label>("notice");
    for (const auto& [what, mods] : clicks)
    {
        SCOPED_TRACE(what);
        // Written anew before each click, since the notice left by the previous one would
        // otherwise satisfy the check.
        line.setText("before", juce::dontSendNotification);
        tap(700, 611, mods);
        EXPECT_EQ(line.getText(), "This note is locked. Disable LOCK to edit its pitch.");
        EXPECT_EQ(working(), m);
    }
    // Alt unlocks it and says nothing; a stroke that only passes over a locked step says nothing.
    line.setText("before", juce::dontSendNotification);
    tap(700, 611, with(left, MK::altModifier));
    EXPECT_EQ(line.getText(), "before");
    EXPECT_FALSE(step(9).locked);
    // Puts back the lock that the alt click has just removed.
    use(m);
    line.setText("before", juce::dontSendNotification);
    // The three positions lie in steps 8, 9 and 10, so the stroke starts beside the locked step
    // and only crosses it.
    press(630, 611);
    drag(700, 611);
    drag(770, 611);
    release(770, 611);
    EXPECT_EQ(line.getText(), "before");
    EXPECT_EQ(step(9), m.steps[9]);
}

TEST_F(NoteEditing, CtrlZUndoesCtrlShiftZRedoesAndOtherKeysAreNotUsed)
{
    using MK = ModifierKeys;
    const auto before = working();
    tap(700, 611);
    const auto after = working();

    // Ctrl+Z comes with key code 'z' and the control character 26 as its text on this platform.
    EXPECT_TRUE(key('z', MK::ctrlModifier, 26));
    EXPECT_EQ(working(), before);
    EXPECT_TRUE(key('Z', MK::ctrlModifier | MK::shiftModifier, 26));
    EXPECT_EQ(working(), after);
    // Holding alt as well does not stop ctrl+Z from undoing.
    EXPECT_TRUE(key('z', MK::ctrlModifier | MK::altModifier, 26));
    EXPECT_EQ(working(), before);
    EXPECT_TRUE(key('z', MK::ctrlModifier, 'z')); // and with the letter itself
    EXPECT_EQ(working(), before);                 // nothing left to undo, still used

    // Keys the editor has no use for must return false, so that they can be handled elsewhere.
    // Ctrl with another letter, Z without ctrl and an arrow with shift are all among them.
    EXPECT_FALSE(key('a', MK::ctrlModifier, 1));
    EXPECT_FALSE(key('z', MK::shiftModifier, 'Z'));
    EXPECT_FALSE(key(juce::KeyPress::leftKey, MK::shiftModifier));
    EXPECT_FALSE(key('x', 0, 'x'));
    EXPECT_FALSE(key(juce::KeyPress::returnKey));
    EXPECT_EQ(working(), before);

    EXPECT_TRUE(key(juce::KeyPress::spaceKey, 0, ' '));
    // The request is still waiting because no block runs after the key press in this test.
    EXPECT_EQ(processor.engine().requests().waiting(), velto::TransportRequest::play);
}

TEST_F(NoteEditing, StepTogglesSetTheSelectedStepsFlagsAlsoWhenLocked)
{
    auto m = plain16();
    m.steps[6].locked = true;
    use(m);
    select(6);

    auto& rest = control<juce::ToggleButton>("stepRest");
    auto& accent = control<juce::ToggleButton>("stepAccent");
    // The toggles change a locked step, where a click in the roll would be refused. LOCK is
    // switched off last, so the three clicks before it act on a step that is still locked.
    click(accent);
    EXPECT_TRUE(step(6).accent);
    EXPECT_TRUE(accent.getToggleState());
    click(rest); // off
    EXPECT_FALSE(step(6).rest);
    click(control<juce::ToggleButton>("stepSlide"));
    EXPECT_TRUE(step(6).slide);
    click(control<juce::ToggleButton>("stepLock")); // off
    EXPECT_FALSE(step(6).locked);
    EXPECT_EQ(step(6).degree, 3);
    EXPECT_EQ(history().undoCount(), 4u);
    EXPECT_EQ(processor.melody(), working());

    // Showing another step writes the toggles without running their handlers.
    const auto entries = history().undoCount();
    // Step 2 is a rest without accent, the reverse of what step 6 now shows, so both toggles have
    // to flip. A handler run by that would add an undo entry.
    select(2);
    EXPECT_FALSE(accent.getToggleState());
    EXPECT_TRUE(rest.getToggleState());
    EXPECT_EQ(history().undoCount(), entries);
    EXPECT_EQ(working().steps[2], m.steps[2]);
}
