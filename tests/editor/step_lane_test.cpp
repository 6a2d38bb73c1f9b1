/*
 * Checks the lane under the piano roll in which one expression value per step is drawn: how a
 * height becomes a value, and how mouse strokes and keys edit the melody. The tests load a melody
 * with use(), pick a field in the chooser, then call the lane's mouse and key handlers directly
 * with design-space positions. Results are read back from the working melody, the undo history and
 * the processor's melody. A gesture runs press, drag, release, and undo counts are taken after
 * use() so that they cover the edits alone. The last test compares the painted lane with stored
 * images.
 */
#include "editor/roll_geometry.h"
#include "editor/step_lane.h"
#include "editor_fixture.h"
#include "reference_image.h"
#include "support/test_melodies.h"

#include <cstdlib>

using editor_test::mouseAt;
using juce::ModifierKeys;
using tavr::StepField;

namespace
{
const ModifierKeys left = ModifierKeys::leftButtonModifier;
const ModifierKeys altLeft = ModifierKeys(ModifierKeys::leftButtonModifier | ModifierKeys::altModifier);

// 16 steps: columns 66.25 wide, step i's middle at x 92 + 66.25 i + 33.
tavr::Melody sixteen()
{
    tavr::Melody m;
    m.length = 16;
    return m;
}

// For example, step 2 gives 92 + 132.5 + 33 = 257.5. The width holds for a length of 16 only,
// because the same 1060 units are shared by all the steps.
float columnMiddle(int step)
{
    return 92.0f + 66.25f * static_cast<float>(step) + 33.0f;
}
} // namespace

TEST(StepLaneGeometry, ValuesFillTheLaneFromFootToTop)
{
    struct Case
    {
        StepField field;
        int y;
        int32_t value;
    };
    // The ends are y 841 for the lowest value and y 798 for the highest, 43 apart. A straight line
    // from 1 to 127 gives about 62.5 for velocity at y 820, and 63 is expected. The last two rows
    // lie outside the lane and are held to the nearest end.
    const Case cases[] = {
        {StepField::velocity, 798, 127}, {StepField::velocity, 841, 1},   {StepField::velocity, 820, 63},
        {StepField::gate, 798, 95},      {StepField::gate, 841, 10},      {StepField::chance, 798, 100},
        {StepField::chance, 841, 0},     {StepField::ratchet, 798, 4},    {StepField::ratchet, 841, 1},
        {StepField::ratchet, 830, 2},    {StepField::octave, 798, 1},     {StepField::octave, 820, 0},
        {StepField::octave, 841, -1},    {StepField::velocity, 700, 127}, {StepField::velocity, 900, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velto::laneValueAt(c.field, c.y), c.value) << tavr::info(c.field).name << " at y " << c.y;

    EXPECT_FLOAT_EQ(velto::laneFraction(StepField::chance, 0), 0.0f);
    EXPECT_FLOAT_EQ(velto::laneFraction(StepField::chance, 100), 1.0f);
    // Octave runs from -1 to 1, so its zero sits in the middle and not at the foot.
    EXPECT_FLOAT_EQ(velto::laneFraction(StepField::octave, 0), 0.5f);
    EXPECT_FLOAT_EQ(velto::laneFraction(StepField::velocity, 0), 0.0f); // automatic is no height
    // The bounds are half open: x 92 to 1151 and y 798 to 841 are inside. The component itself
    // starts at x 24, so its left part is not a place to draw.
    EXPECT_TRUE(velto::insideLane({92, 798}));
    EXPECT_TRUE(velto::insideLane({1151, 841}));
    EXPECT_FALSE(velto::insideLane({92, 842}));
    EXPECT_FALSE(velto::insideLane({91, 820}));
    EXPECT_FALSE(velto::insideLane({1152, 820}));
    EXPECT_FALSE(velto::insideLane({500, 797}));
}

class StepLaneTest : public editor_test::EditorTest
{
  protected:
    velto::StepLane& lane() { return control<velto::StepLane>("stepLane"); }
    juce::ComboBox& chooser() { return control<juce::ComboBox>("lane"); }

    // Positions are in the design space, the same numbers that laneValueAt takes, so a test can
    // reason from one to the other. A click count of 2 stands for the second press of a
    // double-click.
    void press(float x, float y, ModifierKeys mods = left, int clicks = 1)
    {
        lane().mouseDown(mouseAt(lane(), {x, y}, mods, {}, clicks));
    }
    void drag(float x, float y, ModifierKeys mods = left) { lane().mouseDrag(mouseAt(lane(), {x, y}, mods)); }
    void release(float x, float y) { lane().mouseUp(mouseAt(lane(), {x, y}, left)); }
    // The result tells whether the lane used the key; false leaves it for the window to handle.
    bool key(int code, ModifierKeys mods = {}) { return lane().keyPressed(juce::KeyPress(code, mods, 0)); }
    const tavr::Step& step(int i) { return working().steps[static_cast<size_t>(i)]; }
};

TEST_F(StepLaneTest, TheChooserOffersEveryFieldAndEachHasATooltip)
{
    const char* const captions[] = {"VELOCITY", "LENGTH", "CHANCE", "RATCHET", "OCTAVE", "CC"};
    ASSERT_EQ(chooser().getNumItems(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(chooser().getItemText(i), captions[i]);
        // Item IDs count from 1 while item indices count from 0, hence the i + 1. The loop ends on
        // the sixth item, which is why the text afterwards is CC.
        editor_test::choose(chooser(), i + 1);
        EXPECT_EQ(lane().field(), velto::laneFields[static_cast<size_t>(i)].field);
        EXPECT_TRUE(lane().getTooltip().endsWithChar('.')) << captions[i];
        EXPECT_TRUE(lane().getTooltip().contains("Alt-click")) << captions[i];
    }
    EXPECT_EQ(chooser().getText(), "CC");
    EXPECT_TRUE(chooser().getTooltip().isNotEmpty());
}

TEST_F(StepLaneTest, AStrokeDrawsValuesAcrossStepsAndIsOneUndoStep)
{
    use(sixteen());
    const auto before = working();
    const size_t entries = history().undoCount();
    press(columnMiddle(0), 798); // the top: 127
    drag(columnMiddle(1), 820);
    drag(columnMiddle(2), 841); // the foot: 1
    drag(columnMiddle(3), 700); // above the lane: no step changes
    release(columnMiddle(3), 700);
    EXPECT_EQ(step(0).velocity, 127);
    EXPECT_EQ(step(1).velocity, 63);
    EXPECT_EQ(step(2).velocity, 1);
    // Zero is the automatic velocity. laneValueAt would hold y 700 at 127, so the lane must refuse
    // a position outside it before asking for a value; the selection stays on step 2 for the same
    // reason.
    EXPECT_EQ(step(3).velocity, 0);
    EXPECT_EQ(editor->selectedStep(), 2);
    EXPECT_EQ(history().undoCount(), entries + 1);
    EXPECT_EQ(processor.melody(), working()); // playback has every value

    const auto drawn = working();
    // One undo must take back all three values together, so the whole melody is compared, not
    // single steps.
    processor.session().undo();
    EXPECT_EQ(working(), before);
    processor.session().redo();
    EXPECT_EQ(working(), drawn);
}

TEST_F(StepLaneTest, AltClickAndDoubleClickReturnAStepToAutomatic)
{
    auto m = sixteen();
    // Explicit values everywhere, so that a return to automatic (0 for the gate, 1 for the
    // ratchet) shows up as a change.
    for (auto& s : m.steps)
    {
        s.gate = 40;
        s.ratchet = 3;
    }
    use(m);
    editor_test::choose(chooser(), 2); // LENGTH
    press(columnMiddle(4), 810, altLeft);
    release(columnMiddle(4), 810);
    EXPECT_EQ(step(4).gate, 0);

    editor_test::choose(chooser(), 4); // RATCHET
    press(columnMiddle(5), 825);       // the second of four rows
    release(columnMiddle(5), 825);
    EXPECT_EQ(step(5).ratchet, 2);
    // The height alone would give 2 again, so a result of 1 proves that the click count decided.
    press(columnMiddle(5), 825, left, 2); // the second press of a double-click
    release(columnMiddle(5), 825);
    EXPECT_EQ(step(5).ratchet, 1);

    // Alt held across steps returns each of them.
    press(columnMiddle(6), 810, altLeft);
    drag(columnMiddle(7), 810, altLeft);
    release(columnMiddle(7), 810);
    EXPECT_EQ(step(6).ratchet, 1);
    EXPECT_EQ(step(7).ratchet, 1);
    // The neighbour the stroke never reached keeps its 3.
    EXPECT_EQ(step(8).ratchet, 3);
}

TEST_F(StepLaneTest, ALockedStepKeepsItsExpressionAndTheKeysSaySo)
{
    auto m = sixteen();
    m.steps[2].locked = true;
    m.steps[2].octave = -1;
    use(m);
    editor_test::choose(chooser(), 5); // OCTAVE
    const size_t entries = history().undoCount();
    press(columnMiddle(1), 798);
    // The stroke crosses the locked step without changing it and carries on to step 3, still as a
    // single undo entry.
    drag(columnMiddle(2), 798);
    drag(columnMiddle(3), 798);
    release(columnMiddle(3), 798);
    EXPECT_EQ(step(1).octave, 1);
    EXPECT_EQ(step(2).octave, -1);
    EXPECT_EQ(step(3).octave, 1);
    EXPECT_EQ(history().undoCount(), entries + 1);

    select(2);
    // The lane takes the key even though the lock stops the edit: the value and the history stay
    // as they were, and the notice gives the reason.
    EXPECT_TRUE(key(juce::KeyPress::upKey));
    EXPECT_EQ(step(2).octave, -1);
    EXPECT_EQ(control<juce::Label>("notice").getText(), "This step is locked. Disable LOCK to edit it.");
    EXPECT_EQ(history().undoCount(), entries + 1);
}

TEST_F(StepLaneTest, UpAndDownChangeTheSelectedStepFromWhatItPlays)
{
    auto m = sixteen();
    m.steps[3].accent = true;
    use(m);
    select(3);
    const size_t entries = history().undoCount();
    EXPECT_TRUE(key(juce::KeyPress::upKey)); // automatic 118 with the accent
    EXPECT_EQ(step(3).velocity, 119);
    // Shift moves by ten: 119 + 10 would be 129, so it stops at 127, and the next press down
    // starts from there and gives 117. Each of the three presses is an undo entry of its own.
    EXPECT_TRUE(key(juce::KeyPress::upKey, ModifierKeys::shiftModifier));
    EXPECT_EQ(step(3).velocity, 127); // held at the top
    EXPECT_TRUE(key(juce::KeyPress::downKey, ModifierKeys::shiftModifier));
    EXPECT_EQ(step(3).velocity, 117);
    EXPECT_EQ(history().undoCount(), entries + 3);

    editor_test::choose(chooser(), 2); // LENGTH: automatic follows NOTE LENGTH, 65
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_EQ(step(3).gate, 64);
    // Undo brings back the automatic 0, not the 65 that the key counted down from.
    processor.session().undo();
    EXPECT_EQ(step(3).gate, 0);

    // The window's own keys pass on: the selection, the pitch, PLAY and undo.
    EXPECT_FALSE(key(juce::KeyPress::leftKey));
    EXPECT_FALSE(key(juce::KeyPress::spaceKey));
    EXPECT_FALSE(key('z', ModifierKeys::ctrlModifier));
    EXPECT_FALSE(key(juce::KeyPress::upKey, ModifierKeys::altModifier));
}

TEST_F(StepLaneTest, TheCcLaneDrawsControllerValuesReturnsStepsToNoneAndChoosesTheController)
{
    use(sixteen());
    auto& controller = control<juce::ComboBox>("ccNumber");
    EXPECT_FALSE(controller.isVisible()) << "only beside the CC lane";
    editor_test::choose(chooser(), 6);
    ASSERT_TRUE(controller.isVisible());
    EXPECT_EQ(controller.getText(), "Filter cutoff (74)");
    // The list runs from controller 1 to 119, so a number's index is one less and its item ID is
    // the number itself. In MIDI, 120 to 127 are channel mode messages.
    EXPECT_EQ(controller.getNumItems(), 119);
    const std::pair<int, const char*> named[] = {
        {1, "Mod wheel (1)"},   {7, "Volume (7)"},    {10, "Pan (10)"},    {11, "Expression (11)"},
        {71, "Resonance (71)"}, {72, "Release (72)"}, {73, "Attack (73)"}, {2, "CC 2"},
        {119, "CC 119"}};
    for (const auto& [number, text] : named)
        EXPECT_EQ(controller.getItemText(number - 1), text);

    const auto before = working();
    const size_t entries = history().undoCount();
    press(columnMiddle(0), 798); // the top: 127
    drag(columnMiddle(1), 841);  // the foot: 0
    drag(columnMiddle(2), 820);
    release(columnMiddle(2), 820);
    EXPECT_EQ(step(0).cc, 127);
    // Here 0 is a value that is sent and -1 means none, unlike velocity, where 0 means automatic.
    // As the range starts at 0, y 820 gives 127 × 21 / 43, about 62, where velocity gives 63.
    EXPECT_EQ(step(1).cc, 0);
    EXPECT_EQ(step(2).cc, 62);
    EXPECT_EQ(step(3).cc, -1);
    EXPECT_EQ(history().undoCount(), entries + 1);
    const auto drawn = working();

    press(columnMiddle(1), 810, altLeft); // none again
    release(columnMiddle(1), 810);
    EXPECT_EQ(step(1).cc, -1);
    press(columnMiddle(2), 810, left, 2);
    release(columnMiddle(2), 810);
    EXPECT_EQ(step(2).cc, -1);

    // From none the keys start at the lowest value.
    select(5);
    EXPECT_TRUE(key(juce::KeyPress::downKey));
    EXPECT_EQ(step(5).cc, 0);
    EXPECT_TRUE(key(juce::KeyPress::upKey, ModifierKeys::shiftModifier));
    EXPECT_EQ(step(5).cc, 10);

    editor_test::choose(controller, 1);
    EXPECT_EQ(working().ccNumber, 1);
    EXPECT_EQ(processor.melody(), working()); // playback sends to the new controller
    processor.session().undo();
    EXPECT_EQ(working().ccNumber, 74);
    EXPECT_EQ(controller.getText(), "Filter cutoff (74)");
    // Four edits lie between the stroke and the controller choice: the Alt-click, the double-click
    // and the two key presses. The undo after the loop then takes back the stroke itself.
    for (int i = 0; i < 4; ++i)
        processor.session().undo();
    EXPECT_EQ(working(), drawn);
    processor.session().undo();
    EXPECT_EQ(working(), before);
    processor.session().redo();
    EXPECT_EQ(working(), drawn);

    editor_test::choose(chooser(), 1);
    EXPECT_FALSE(controller.isVisible());
}

namespace
{
// Explicit and automatic values side by side, accents and rests among them, ratchets in the roll.
tavr::Melody expressive()
{
    tavr::Melody m;
    m.length = 32;
    m.gate = 50;
    for (int i = 0; i < m.length; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        // Steps of 5 through 14 degrees visit all of them before repeating, since the two share no
        // factor. Step 6 is both accented and a rest.
        s.degree = (i * 5) % 14;
        s.accent = i % 5 == 1;
        s.rest = i % 7 == 6;
    }
    m = test_melodies::withExpression(m);
    // This and the controller values are set after withExpression, whose result replaces m. The
    // controller values stay within 0 to 127: step 3 gets 87, and step 6 gets 174 - 128 = 46.
    m.steps[2].chance = 100; // untouched, as an outline
    for (int i = 0; i < m.length; i += 3)
        m.steps[static_cast<size_t>(i)].cc = (i * 29) % 128; // the other steps send nothing
    return m;
}
} // namespace

// The roll with its ratchets, the lane and the row under it, as painted at the smallest, the
// usual and the largest display size.
TEST_F(StepLaneTest, TheLaneReadsAsItsReferencesAtEveryDisplaySize)
{
    use(expressive());
    // In design units, so it covers the same part of the window at all three sizes.
    const juce::Rectangle<int> area{24, 540, 1140, 346};
    struct Case
    {
        int width, height, field;
        const char* reference;
    };
    // The number in a reference's name is the percentage of the 1200 by 1040 design size; field is
    // the chooser's item ID, counted from 1.
    const Case cases[] = {{720, 624, 1, "lane_velocity_60.png"},    {1200, 1040, 1, "lane_velocity_100.png"},
                          {1800, 1560, 1, "lane_velocity_150.png"}, {1200, 1040, 3, "lane_chance_100.png"},
                          {1200, 1040, 5, "lane_octave_100.png"},   {1200, 1040, 6, "lane_cc_100.png"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reference);
        editor->setSize(c.width, c.height);
        // One editor serves all the cases and keeps the field of the case before, so the field is
        // chosen anew each time.
        editor_test::choose(chooser(), c.field);
        editor_test::expectAsReference(*editor, area, c.reference);
    }
}
