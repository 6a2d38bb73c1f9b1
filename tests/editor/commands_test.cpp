/*
 * Presses the editor's command buttons and picks from its starting-point box, then checks the
 * phrase, the seed and the undo history that result. A test puts a phrase in place with use() or
 * starts from the processor's own, runs a command, and compares working() with a copy on which the
 * model's own functions were run. Where the processor's melody is compared as well, the point is
 * that the command handed its result over to playback. A few tests also pin literal steps, so a
 * change inside the composer shows up even though window and model would still agree. The last
 * test goes on to the notes that are played.
 */
#include "editor_fixture.h"
#include "model/compose.h"
#include "model/transforms.h"
#include "support/processor_rig.h"

using editor_test::choose;
using editor_test::click;
using editor_test::EditorTest;

namespace
{
// Takes the melody by value, so the caller's phrase stays as it was. Callers set the seed field
// themselves and pass the same number as state, because the comparisons cover both the seed and
// the steps composed from it.
tavr::Melody composed(tavr::Melody m, uint32_t state, bool variation)
{
    tavr::composeSteps(m, state, variation);
    return m;
}

// Both ends are included: 0 to 7 gives eight degrees. Rests are listed with the degree they hold,
// so the position in the result matches the step.
std::vector<int> degrees(const tavr::Melody& m, int from, int to)
{
    std::vector<int> d;
    for (int i = from; i <= to; ++i)
        d.push_back(m.steps[static_cast<size_t>(i)].degree);
    return d;
}

// Returns the numbers of the steps that have the flag, not one value per step: {4, 5} for rest
// means that steps 4 and 5 are rests. The flag is passed as a pointer to member, so one helper
// serves rest, accent and slide.
std::vector<int> flagged(const tavr::Melody& m, int from, int to, bool tavr::Step::*flag)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        if (m.steps[static_cast<size_t>(i)].*flag)
            out.push_back(i);
    return out;
}
} // namespace

TEST_F(EditorTest, GenerateAdvancesTheSeedAndComposesFromIt)
{
    // The processor's initial settings: "Phrygian dominant", "Flow / Goa", "Root pedal", seed 1.
    const auto before = working();
    click(control<juce::TextButton>("generate"));
    const auto& m = working();
    EXPECT_EQ(m.seed, 2u);
    EXPECT_EQ(degrees(m, 0, 7), std::vector<int>({0, 2, 4, 6, 0, 0, 0, 1}));
    EXPECT_EQ(flagged(m, 0, 7, &tavr::Step::rest), std::vector<int>({4, 5}));
    EXPECT_EQ(flagged(m, 0, 7, &tavr::Step::accent), std::vector<int>({2}));
    EXPECT_EQ(flagged(m, 0, 7, &tavr::Step::slide), std::vector<int>({0, 3, 5}));
    EXPECT_EQ(processor.melody(), m);
    EXPECT_EQ(control<juce::Label>("seed").getText(), "2");

    click(control<juce::TextButton>("undo"));
    EXPECT_EQ(working(), before);
    EXPECT_EQ(processor.melody(), before);
}

// Adding one to the largest 32-bit seed would give 0; the command is expected to go to 1 instead.
// The locked step goes into the expected phrase before composing, so the comparison also covers
// how the steps around it are composed.
TEST_F(EditorTest, GenerateWrapsTheLargestSeedToOneAndKeepsLockedSteps)
{
    auto m = processor.melody();
    m.seed = 4294967295u;
    m.steps[5] = {9, false, true, true, true};
    use(m);
    click(control<juce::TextButton>("generate"));
    EXPECT_EQ(working().seed, 1u);
    EXPECT_EQ(working().steps[5], m.steps[5]);
    auto expected = m;
    expected.seed = 1;
    EXPECT_EQ(working(), composed(expected, 1, false));
}

// From a typed 41, GENERATE composes with 42, while a starting point composes with 41 itself. The
// phrase is put back in between so that both halves begin from the same steps.
TEST_F(EditorTest, TypedSeedIsAdvancedByGenerateButNotByAStartingPoint)
{
    const auto start = processor.melody();
    typeSeed("41");
    click(control<juce::TextButton>("generate"));
    auto expected = start;
    expected.seed = 42;
    EXPECT_EQ(working(), composed(expected, 42, false));

    use(start);
    typeSeed("41");
    choose(control<juce::ComboBox>("startingPoint"), 2);
    EXPECT_EQ(working().seed, 41u);
    // The settings have to be applied before composing, since the steps are drawn from them.
    auto preset = start;
    preset.seed = 41;
    tavr::applyStartingPointSettings(preset, 2);
    EXPECT_EQ(working(), composed(preset, 41, false));
}

TEST_F(EditorTest, VariationRedrawsPartOfThePhraseFromTheNextSeed)
{
    click(control<juce::TextButton>("generate")); // seed 2, the phrase of the example above
    const auto from = working();
    click(control<juce::TextButton>("variation"));
    const auto& m = working();
    EXPECT_EQ(m.seed, 3u);
    // A variation keeps part of the phrase it starts from, so the expected result is built on the
    // generated phrase and not on the initial one.
    auto expected = from;
    expected.seed = 3;
    EXPECT_EQ(m, composed(expected, 3, true));

    EXPECT_FALSE(m.steps[0].slide);
    // Step 3 was degree 6 with a slide and no accent; the variation makes it degree 5, accented,
    // without the slide.
    EXPECT_EQ(m.steps[3], (tavr::Step{5, false, true, false, false}));
    EXPECT_TRUE(m.steps[7].slide);
    for (const int same : {1, 2, 4, 5, 6})
        EXPECT_EQ(m.steps[static_cast<size_t>(same)], from.steps[static_cast<size_t>(same)]) << same;
    EXPECT_EQ(m.steps[9].degree, 2);
    EXPECT_EQ(m.steps[11].degree, 2);
    EXPECT_FALSE(m.steps[12].accent);
    EXPECT_EQ(m.steps[13].degree, 0);
    EXPECT_EQ(m.steps[14].degree, 1);
    EXPECT_FALSE(m.steps[14].accent);

    click(control<juce::TextButton>("undo"));
    EXPECT_EQ(working(), from);
}

// The order counts: the second variation works on the steps the first one left, so the expected
// phrase is carried from call to call. Three clicks leave three undo entries.
TEST_F(EditorTest, TwoVariationsThenGenerateUseTheNextThreeSeeds)
{
    auto expected = processor.melody();
    const uint32_t s = expected.seed;
    click(control<juce::TextButton>("variation"));
    click(control<juce::TextButton>("variation"));
    click(control<juce::TextButton>("generate"));

    expected.seed = s + 1;
    expected = composed(expected, s + 1, true);
    expected.seed = s + 2;
    expected = composed(expected, s + 2, true);
    expected.seed = s + 3;
    expected = composed(expected, s + 3, false);
    EXPECT_EQ(working(), expected);
    EXPECT_EQ(history().undoCount(), 3u);
}

TEST_F(EditorTest, WithEveryLiveStepLockedCommandsChangeOnlyTheSeedYetRecordUndo)
{
    auto m = processor.melody();
    for (int i = 0; i < m.length; ++i)
        m.steps[static_cast<size_t>(i)].locked = true;
    use(m);

    struct Case
    {
        const char* button;
        uint32_t seed;
    };
    // The cases share one window, so the seed adds up: GENERATE takes the first new one, VARIATION
    // the second, and the four transforms leave it there. Moving a case changes the seeds the
    // others expect.
    const Case cases[] = {{"generate", m.seed + 1}, {"variation", m.seed + 2}, {"reverse", m.seed + 2},
                          {"rotate", m.seed + 2},   {"degreeUp", m.seed + 2},  {"degreeDown", m.seed + 2}};
    size_t entries = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        click(control<juce::Button>(c.button));
        auto expected = m;
        expected.seed = c.seed;
        EXPECT_EQ(working(), expected);
        // An undo entry is recorded even when a transform leaves the phrase exactly as it was.
        EXPECT_EQ(history().undoCount(), ++entries);
    }
}

TEST_F(EditorTest, EachStartingPointSetsItsRowAndTheCommonValuesOnly)
{
    // Key, octave, length, tempo and seed get unusual values here because a starting point must
    // leave them alone; the other settings are ones it has to overwrite.
    auto odd = processor.melody();
    odd.key = 5;
    odd.octave = 2;
    odd.length = 64;
    odd.tempo = 99;
    odd.seed = 1234;
    odd.range = 3;
    odd.swing = 30;
    odd.harmony = 4;
    odd.progression = 3;
    odd.density = 20;
    odd.accents = 90;
    odd.slides = 70;
    odd.gate = 20;
    // Three octaves of seven degrees make 0 to 20 the full span, so some steps lie above the two
    // octaves that follow.
    for (int i = 0; i < 64; ++i)
        odd.steps[static_cast<size_t>(i)].degree = i % 21;

    struct Row
    {
        int id, scale, contour, harmony, progression, density, accents, slides, gate;
    };
    const Row rows[] = {{1, 9, 1, 0, 0, 95, 35, 40, 65},
                        {2, 3, 2, 0, 0, 85, 55, 25, 45},
                        {3, 0, 0, 2, 1, 85, 35, 25, 65},
                        {4, 7, 1, 0, 0, 65, 35, 25, 55}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.id);
        use(odd);
        choose(control<juce::ComboBox>("startingPoint"), r.id == 1 ? 2 : 1); // make the pick below a change
        // The other pick has already altered the phrase, so it is set again before the pick under
        // test.
        use(odd);
        choose(control<juce::ComboBox>("startingPoint"), r.id);

        auto expected = odd;
        expected.scale = r.scale;
        expected.contour = r.contour;
        expected.harmony = r.harmony;
        expected.progression = r.progression;
        expected.density = r.density;
        expected.accents = r.accents;
        expected.slides = r.slides;
        expected.gate = r.gate;
        expected.range = 2;
        expected.swing = 0;
        for (auto& s : expected.steps) // the preset's range is 2 octaves
            s.degree = std::min(s.degree, 2 * 7 - 1);
        // The pick also composes new steps. Copying the expected steps in leaves only the settings
        // to compare.
        tavr::Melody settingsOnly = working();
        settingsOnly.steps = expected.steps;
        EXPECT_EQ(settingsOnly, expected);
        EXPECT_TRUE(tavr::isValid(working()));
        EXPECT_EQ(processor.melody(), working());
    }
}

TEST_F(EditorTest, UpliftingTranceComposesFromTheCurrentSeed)
{
    choose(control<juce::ComboBox>("startingPoint"), 3);
    const auto& m = working();
    EXPECT_EQ(m.seed, 1u);
    EXPECT_EQ(degrees(m, 0, 7), std::vector<int>({0, 4, 2, 4, 0, 4, 2, 9}));
    EXPECT_EQ(flagged(m, 0, 7, &tavr::Step::accent), std::vector<int>({1, 3, 5, 7}));
    EXPECT_TRUE(m.steps[5].rest);
    // A rest can carry other flags: step 5 is silent, yet it holds an accent and a slide.
    EXPECT_TRUE(m.steps[5].slide);
}

// Choosing the entry the box already shows is no change, so it runs no command and leaves no undo
// entry. After a detour through 4, choosing 1 is a change again and restores its density of 95 and
// slides of 40.
TEST_F(EditorTest, PickingTheShownStartingPointDoesNothingAndPickingItAgainLaterApplies)
{
    const auto before = working();
    choose(control<juce::ComboBox>("startingPoint"), 1); // already shown at opening
    EXPECT_EQ(working(), before);
    EXPECT_EQ(history().undoCount(), 0u);

    choose(control<juce::ComboBox>("startingPoint"), 4);
    choose(control<juce::ComboBox>("startingPoint"), 1);
    EXPECT_EQ(history().undoCount(), 2u);
    EXPECT_EQ(working().density, 95);
    EXPECT_EQ(working().slides, 40);
}

// Regression: a starting point narrows the range to 2 octaves; unlocked dormant steps above the
// new top were left there, so the processor refused the result and the window blamed locks.
TEST_F(EditorTest, StartingPointLowersUnlockedStepsAboveItsRangeDormantOnesIncluded)
{
    auto wide = processor.melody();
    wide.scale = 0; // seven degrees
    wide.range = 3;
    wide.length = 64;
    for (auto& s : wide.steps)
        s.degree = 20;
    use(wide);
    wide.length = 16; // steps 16..63 dormant, still at degree 20
    use(wide);

    for (int id : {3, 1})
    {
        SCOPED_TRACE(id);
        choose(control<juce::ComboBox>("startingPoint"), id);
        const auto& m = working();
        EXPECT_EQ(m.range, 2);
        EXPECT_EQ(processor.melody(), m);
        EXPECT_NE(control<juce::Label>("notice").getText(),
                  "Change rejected: unlock out-of-range notes first. Previous phrase preserved.");
        auto expected = wide;
        tavr::applyStartingPointSettings(expected, id);
        // This is true on the second pass too, where step 40 already stands at 13 and needs no
        // lowering. Lowering comes after the settings, which fix the new top, and before
        // composing.
        EXPECT_TRUE(tavr::lowerToRange(expected));
        EXPECT_EQ(expected.steps[40].degree, 13);
        EXPECT_EQ(m, composed(expected, expected.seed, false));
        wide = m;
    }
}

// Two octaves of seven degrees end at 13, so the locked 20 does not fit, and a lock counts even on
// a step beyond the length. The refusal must leave the phrase, the processor, the history and the
// box untouched. Because the box returns to 1, picking 3 again after unlocking is a change and
// applies.
TEST_F(EditorTest, StartingPointWithALockedStepAboveItsRangeIsRefusedAndChangesNothing)
{
    auto wide = processor.melody();
    wide.scale = 0;
    wide.range = 3;
    wide.length = 16;
    wide.steps[40] = {20, false, false, false, true}; // dormant, locked, above 2 octaves
    use(wide);

    choose(control<juce::ComboBox>("startingPoint"), 3);
    EXPECT_EQ(control<juce::Label>("notice").getText(),
              "Unlock out-of-range steps before reducing range or changing scale.");
    EXPECT_EQ(working(), wide);
    EXPECT_EQ(processor.melody(), wide);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(control<juce::ComboBox>("startingPoint").getSelectedId(),
              1); // the box shows the preset still in force

    // Unlocked, the same pick applies.
    wide.steps[40].locked = false;
    use(wide);
    choose(control<juce::ComboBox>("startingPoint"), 3);
    EXPECT_EQ(working().range, 2);
    EXPECT_EQ(working().steps[40].degree, 13);
    EXPECT_EQ(history().undoCount(), 1u);
}

TEST_F(EditorTest, TransformButtonsReshapeTheWorkingMelodyAndHandItOver)
{
    using tavr::Transform;
    const std::pair<const char*, Transform> buttons[] = {{"reverse", Transform::reverse},
                                                         {"rotate", Transform::rotate},
                                                         {"degreeUp", Transform::degreeUp},
                                                         {"degreeDown", Transform::degreeDown}};
    for (const auto& [button, mode] : buttons)
    {
        SCOPED_TRACE(button);
        // Taken anew for each button, as every transform works on the result of the one before.
        const auto before = working();
        click(control<juce::Button>(button));
        auto expected = before;
        tavr::transformSteps(expected, mode);
        EXPECT_NE(working(), before);
        EXPECT_EQ(working(), expected);
        EXPECT_EQ(processor.melody(), expected);
        EXPECT_EQ(history().lastUndo(), before);
    }
}

TEST(EditorEndToEnd, GeneratedPhrasePlaysWithAPlayingHost)
{
    velto_test::Rig rig;
    // createEditor() hands over ownership. Declared after the rig, the editor is destroyed before
    // the processor it belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> editor(rig.processor.createEditor());
    rig.head.isPlaying = true;
    rig.head.bpm = 120.0;
    rig.head.ppq = 0.0;

    click(editor_test::control<juce::TextButton>(*editor, "generate"));
    const auto& working = rig.processor.session().melody();
    ASSERT_EQ(rig.processor.melody(), working);

    // Two beats at 120 BPM: the first eight steps.
    std::vector<std::pair<int, int>> played;
    for (int done = 0; done < 48000; done += 2000)
    {
        // A beat is 24000 samples here, so the position moves on by a twelfth of a beat per
        // 2000-sample block, and 48000 samples cover eight steps of 6000.
        rig.head.ppq = done / 24000.0;
        rig.midi.clear();
        for (const auto& n : rig.block(2000, done))
            if (n.velocity > 0)
                played.push_back({n.note, n.velocity});
    }

    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 8; ++i)
    {
        const auto& s = working.steps[static_cast<size_t>(i)];
        // A rest sends no note-on, so it has no entry; an accented step is expected at velocity
        // 118, a plain one at 88.
        if (!s.rest)
            expected.push_back({tavr::degreePitch(working, s.degree), s.accent ? 118 : 88});
    }
    // Without this, a phrase of rests and a silent processor would give two empty lists that
    // compare equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(played, expected);
}
