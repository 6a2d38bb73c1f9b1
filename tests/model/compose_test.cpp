/*
 * Pins down the phrase generator: the same settings and random state must give the same steps,
 * down to exact degrees and flags. Most tests fill a Melody with settings, call composeSteps with
 * a state, and compare the steps through the small helpers below. The others check the random
 * sequence itself, what locked and dormant steps keep, and what a starting point overwrites.
 * Because the expected values depend on the order in which random numbers are drawn, adding,
 * dropping or reordering a draw in the generator breaks them.
 */
#include "model/compose.h"
#include "model/tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using tavr::Melody;

namespace
{
// Settings of the processor's initial melody and of the GENERATE examples.
Melody goaSettings()
{
    Melody m;
    m.scale = 9;
    m.contour = 1;
    m.harmony = 0;
    m.progression = 0;
    m.range = 2;
    m.density = 85;
    m.accents = 35;
    m.slides = 25;
    m.length = 32;
    m.seed = 1;
    return m;
}

// The range is half open, so 0 to 8 reads steps 0 through 7. Resting steps are included, as they
// carry a degree too.
std::vector<int> degrees(const Melody& m, int from, int to)
{
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        out.push_back(m.steps[static_cast<size_t>(i)].degree);
    return out;
}

// Taking the flag as a member pointer lets one helper serve rest, accent, slide and locked. The
// result holds step indexes counted from the start of the phrase, not from the lower bound.
std::set<int> flagged(const Melody& m, bool tavr::Step::*flag, int from, int to)
{
    std::set<int> out;
    for (int i = from; i < to; ++i)
        if (m.steps[static_cast<size_t>(i)].*flag)
            out.insert(i);
    return out;
}

// The degrees of the beat steps 0, 4, 8, ... of the live phrase.
std::vector<int> beatDegrees(const Melody& m)
{
    std::vector<int> out;
    for (int i = 0; i < m.length; i += 4)
        out.push_back(m.steps[static_cast<size_t>(i)].degree);
    return out;
}

// Takes eight draws from r in a fixed order and leaves r advanced, so successive calls differ
// while a whole run stays repeatable. The remainders keep each setting in bounds: length is 1 to
// 64 and density 10 to 100, for example. Fields not set here keep their defaults.
Melody randomMelody(uint32_t& r)
{
    Melody m;
    m.scale = static_cast<int>(tavr::nextRandom(r) % 12);
    m.contour = static_cast<int>(tavr::nextRandom(r) % 4);
    m.range = 1 + static_cast<int>(tavr::nextRandom(r) % 3);
    m.progression = static_cast<int>(tavr::nextRandom(r) % 5);
    m.length = 1 + static_cast<int>(tavr::nextRandom(r) % 64);
    m.density = 10 + static_cast<int>(tavr::nextRandom(r) % 91);
    m.accents = static_cast<int>(tavr::nextRandom(r) % 101);
    m.slides = static_cast<int>(tavr::nextRandom(r) % 101);
    return m;
}
} // namespace

TEST(Xorshift, SequenceFromStateOne)
{
    // The expected values are those of the 32-bit xorshift with shifts 13, 17 and 5. From 1 the
    // first shift gives 0x2001, the second changes nothing, and the third gives 0x42021, which is
    // 270369. The number returned is also the new state.
    uint32_t state = 1;
    EXPECT_EQ(tavr::nextRandom(state), 270369u);
    EXPECT_EQ(tavr::nextRandom(state), 67634689u);
    EXPECT_EQ(tavr::nextRandom(state), 2647435461u);
    EXPECT_EQ(state, 2647435461u);
}

// Zero has to be skipped because a xorshift state of zero stays zero forever. The largest seed
// would wrap to 0 and becomes 1 instead.
TEST(Xorshift, NextSeedNeverZero)
{
    EXPECT_EQ(tavr::nextSeed(1), 2u);
    EXPECT_EQ(tavr::nextSeed(41), 42u);
    EXPECT_EQ(tavr::nextSeed(4294967295u), 1u);
}

TEST(Compose, InitialMelodyFromStateOne)
{
    Melody m = goaSettings();
    tavr::composeSteps(m, 1, false);
    EXPECT_EQ(degrees(m, 0, 32), (std::vector<int>{0, 1, 3, 3, 0, 2, 3, 2, 0, 2, 3, 4, 0, 2, 3, 1,
                                                   0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
    // Flags are independent of each other: step 6 rests and yet keeps its degree, accent and
    // slide.
    EXPECT_EQ(flagged(m, &tavr::Step::rest, 0, 32), (std::set<int>{3, 5, 6, 11, 14, 27}));
    EXPECT_EQ(flagged(m, &tavr::Step::accent, 0, 32),
              (std::set<int>{4, 6, 7, 9, 13, 14, 15, 20, 21, 25, 28, 31}));
    EXPECT_EQ(flagged(m, &tavr::Step::slide, 0, 32), (std::set<int>{1, 4, 6, 8, 17, 22, 29, 31}));
    EXPECT_TRUE(flagged(m, &tavr::Step::locked, 0, 64).empty());
    // Step 32 is the first one past the phrase and must still be untouched.
    EXPECT_EQ(m.steps[32], tavr::Step{});
}

TEST(Compose, GenerateExampleFromSeedTwo)
{
    Melody m = goaSettings();
    m.seed = tavr::nextSeed(m.seed);
    tavr::composeSteps(m, m.seed, false);
    // The state is passed by value beside the melody, so composing leaves the stored seed at 2.
    EXPECT_EQ(m.seed, 2u);
    EXPECT_EQ(degrees(m, 0, 8), (std::vector<int>{0, 2, 4, 6, 0, 0, 0, 1}));
    EXPECT_EQ(flagged(m, &tavr::Step::rest, 0, 8), (std::set<int>{4, 5}));
    EXPECT_EQ(flagged(m, &tavr::Step::accent, 0, 8), (std::set<int>{2}));
    EXPECT_EQ(flagged(m, &tavr::Step::slide, 0, 8), (std::set<int>{0, 3, 5}));
}

TEST(Compose, UpliftingTranceFromSeedOne)
{
    Melody m = goaSettings();
    tavr::applyStartingPointSettings(m, 3);
    tavr::composeSteps(m, m.seed, false);
    EXPECT_EQ(m.seed, 1u);
    EXPECT_EQ(degrees(m, 0, 8), (std::vector<int>{0, 4, 2, 4, 0, 4, 2, 9}));
    EXPECT_EQ(flagged(m, &tavr::Step::accent, 0, 8), (std::set<int>{1, 3, 5, 7}));
    EXPECT_EQ(flagged(m, &tavr::Step::rest, 0, 8), (std::set<int>{5}));
    EXPECT_TRUE(m.steps[5].slide);
}

TEST(Compose, ScaleSpiralAtLengthSixteen)
{
    Melody m;
    m.contour = 3;
    m.length = 16;
    m.range = 2;
    m.density = 100;
    tavr::composeSteps(m, 99, false);
    // Off-beat steps carry their own index, wrapping at 14, so step 14 gives 0 and step 15 gives
    // 1. Beat steps break the run: 4 falls to 0, while 8 and 12 go to 7.
    EXPECT_EQ(degrees(m, 0, 16), (std::vector<int>{0, 1, 2, 3, 0, 5, 6, 7, 7, 9, 10, 11, 7, 13, 0, 1}));
}

TEST(Compose, ProgressionRootsFoldInSmallScales)
{
    // Arpeggio beat steps land on the chord root; "i - VI - III - VII" folds to 0 0 2 1 in pentatonic
    Melody m;
    m.contour = 0;
    m.progression = 1;
    m.length = 16;
    m.scale = 10;
    tavr::composeSteps(m, 7, false);
    EXPECT_EQ(beatDegrees(m), (std::vector<int>{0, 0, 2, 1}));
    // In the seven-note case below the roots are 0, 5, 2, 6. Scale 10 folds them modulo five,
    // turning 5 into 0 and 6 into 1; here they fold modulo six, so 5 stays and 6 becomes 0.
    m.scale = 11;
    tavr::composeSteps(m, 7, false);
    EXPECT_EQ(beatDegrees(m), (std::vector<int>{0, 5, 2, 0}));
}

// The phrase is cut into four quarters of any length: 13 steps give quarters of 4, 3, 3 and 3
// steps, so the beat steps 0, 4, 8 and 12 take the four chord roots; one step takes the first.
TEST(Compose, ChordQuartersDivideAnyLength)
{
    Melody m;
    m.contour = 0; // Arpeggio: a beat step is its chord root
    m.progression = 1;
    m.scale = 0;
    m.length = 13;
    tavr::composeSteps(m, 31, false);
    EXPECT_EQ(beatDegrees(m), (std::vector<int>{0, 5, 2, 6}));

    // Quarters of 10 steps: 0-2, 3-4, 5-7, 8-9; step 4 is a beat step in the second quarter.
    m.length = 10;
    tavr::composeSteps(m, 31, false);
    // No beat step falls in the third quarter, so its root 2 does not appear, and step 8 opens the
    // fourth with 6.
    EXPECT_EQ(beatDegrees(m), (std::vector<int>{0, 5, 6}));

    Melody one;
    one.length = 1;
    one.contour = 2;
    const Melody before = one;
    tavr::composeSteps(one, 31, false);
    EXPECT_FALSE(one.steps[0].rest);
    for (int i = 1; i < tavr::maxSteps; ++i)
        EXPECT_EQ(one.steps[static_cast<size_t>(i)], before.steps[static_cast<size_t>(i)]) << i;
}

TEST(Variation, ExampleFromSeedTwoToThree)
{
    Melody before = goaSettings();
    before.seed = 2;
    tavr::composeSteps(before, 2, false);

    Melody m = before;
    m.seed = tavr::nextSeed(m.seed);
    tavr::composeSteps(m, m.seed, true);
    EXPECT_EQ(m.seed, 3u);

    // Starting from a copy makes the assignments below the full list of differences in the first
    // 16 steps; a step not named must come through the variation unchanged.
    auto expected = before;
    expected.seed = 3;
    expected.steps[0].slide = false;
    expected.steps[3].degree = 5;
    expected.steps[3].accent = true;
    expected.steps[3].slide = false;
    expected.steps[7].slide = true;
    expected.steps[9].degree = 2;
    expected.steps[11].degree = 2;
    expected.steps[12].accent = false;
    expected.steps[13].degree = 0;
    expected.steps[14].degree = 1;
    expected.steps[14].accent = false;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.steps[static_cast<size_t>(i)], expected.steps[static_cast<size_t>(i)]) << "step " << i;
}

TEST(Variation, EveryStepLockedChangesNothing)
{
    Melody m = goaSettings();
    tavr::composeSteps(m, 1, false);
    for (auto& s : m.steps)
        s.locked = true;
    const Melody before = m;
    tavr::composeSteps(m, 12345, true);
    EXPECT_EQ(m, before);
}

TEST(Compose, IsDeterministicAndLeavesSettingsAndDormantStepsAlone)
{
    uint32_t r = 77;
    for (int trial = 0; trial < 200; ++trial)
    {
        Melody m = randomMelody(r);
        // Fills the steps past the end with a varied pattern, so that a stray write or a reset to
        // defaults would show.
        for (int i = m.length; i < 64; ++i)
            m.steps[static_cast<size_t>(i)] = {static_cast<int>(i % 5), i % 2 == 0, true, i % 3 == 0,
                                               i % 4 == 0};
        // Setting the lowest bit rules out a zero state, on which the generator would stick.
        const uint32_t state = tavr::nextRandom(r) | 1u;
        const bool variation = trial % 2 == 1;

        Melody a = m;
        Melody b = m;
        tavr::composeSteps(a, state, variation);
        tavr::composeSteps(b, state, variation);
        EXPECT_EQ(a, b);
        EXPECT_TRUE(tavr::isValid(a));
        // Only a fresh composition promises a sounding first step; a variation may leave it
        // resting.
        EXPECT_FALSE(a.steps[0].rest && !variation);

        // With the original steps put back, any remaining difference must be in the settings.
        Melody settingsOnly = a;
        settingsOnly.steps = m.steps;
        EXPECT_EQ(settingsOnly, m) << "settings changed";
        for (int i = m.length; i < 64; ++i)
            EXPECT_EQ(a.steps[static_cast<size_t>(i)], m.steps[static_cast<size_t>(i)]);
    }
}

TEST(Compose, LockKeepsOtherStepsDraws)
{
    // A locked step must still use up its random numbers, or later steps would shift to other
    // draws. Contour 1 is left out because its walk continues from the locked degree, as the next
    // test shows. Step 6 lies inside every length here, and is the last step at length 7.
    for (const auto& [contour, length] : {std::pair{0, 32}, std::pair{2, 32}, std::pair{3, 32},
                                          std::pair{0, 13}, std::pair{2, 7}, std::pair{3, 13}})
    {
        Melody m;
        m.contour = contour;
        m.length = length;
        Melody plain = m;
        tavr::composeSteps(plain, 555, false);

        Melody locked = m;
        locked.steps[6] = {3, true, true, true, true};
        tavr::composeSteps(locked, 555, false);
        EXPECT_EQ(locked.steps[6], (tavr::Step{3, true, true, true, true}));
        for (int i = 0; i < 64; ++i)
        {
            if (i == 6)
                continue;
            EXPECT_EQ(locked.steps[static_cast<size_t>(i)], plain.steps[static_cast<size_t>(i)])
                << "contour " << contour << " length " << length << " step " << i;
        }
    }
}

TEST(Compose, FlowWalkContinuesFromLockedDegree)
{
    Melody m = goaSettings();
    Melody plain = m;
    tavr::composeSteps(plain, 1, false);

    Melody locked = m;
    locked.steps[5] = {12, false, false, false, true};
    tavr::composeSteps(locked, 1, false);

    // Replays the generator beside the phrase: each step takes four draws, and the first one moves
    // the walk by -2 to +2. In the plain phrase steps 5 to 7 are 2, 3, 2, so the moves are +1 and
    // -1; from the locked 12 they give 13 and 12.
    uint32_t x = 1;
    int walk = 12;
    for (int i = 0; i < 32; ++i)
    {
        const uint32_t r1 = tavr::nextRandom(x);
        for (int k = 0; k < 3; ++k)
            tavr::nextRandom(x);
        // This has to follow the draws, since skipping them for the early steps would put the
        // replay out of line.
        if (i <= 5)
            continue;
        if (i % 4 == 0)
            break; // the walk returns to the chord root: from here on the steps match
        walk = std::clamp(walk + static_cast<int>(r1 % 5) - 2, 0, 13);
        EXPECT_EQ(locked.steps[static_cast<size_t>(i)].degree, walk) << "step " << i;
        EXPECT_EQ(locked.steps[static_cast<size_t>(i)].rest, plain.steps[static_cast<size_t>(i)].rest);
    }
    for (int i = 8; i < 32; ++i)
        EXPECT_EQ(locked.steps[static_cast<size_t>(i)].rest, plain.steps[static_cast<size_t>(i)].rest);
    EXPECT_EQ(locked.steps[8], plain.steps[8]);
}

TEST(Compose, ChanceExtremes)
{
    Melody m;
    m.contour = 2;
    m.density = 100;
    m.accents = 100;
    m.slides = 0;
    tavr::composeSteps(m, 31337, false);
    for (int i = 0; i < m.length; ++i)
    {
        EXPECT_FALSE(m.steps[static_cast<size_t>(i)].rest);
        EXPECT_TRUE(m.steps[static_cast<size_t>(i)].accent);
        EXPECT_FALSE(m.steps[static_cast<size_t>(i)].slide);
    }
    m.density = 10;
    m.accents = 0;
    tavr::composeSteps(m, 31337, false);
    // Even at density 10 the opening step must sound.
    EXPECT_FALSE(m.steps[0].rest);
    for (int i = 0; i < m.length; ++i)
        EXPECT_FALSE(m.steps[static_cast<size_t>(i)].accent);
}

TEST(Compose, ArpeggioInRangeOneIsClamped)
{
    Melody m;
    m.contour = 0;
    m.range = 1;
    // Range 1 leaves degrees 0 to 6, so a root of 6 has no room above it and higher chord tones
    // must be brought back.
    m.progression = 3; // roots up to degree 6
    for (uint32_t state = 1; state < 50; ++state)
    {
        tavr::composeSteps(m, state, false);
        for (int i = 0; i < m.length; ++i)
            ASSERT_LE(m.steps[static_cast<size_t>(i)].degree, 6);
    }
}

TEST(StartingPoints, EachPresetSetsItsRowAndKeepsTheRest)
{
    for (const auto& p : tavr::startingPoints)
    {
        Melody m;
        // Values unlike the ones expected after a reset: range 3 and swing 30 must turn into 2 and
        // 0 for every preset, while key, octave, length, tempo and seed must survive.
        m.key = 7;
        m.octave = 2;
        m.length = 64;
        m.tempo = 174;
        m.seed = 999;
        m.range = 3;
        m.swing = 30;
        tavr::applyStartingPointSettings(m, p.id);
        EXPECT_EQ(m.scale, p.scale) << p.name;
        EXPECT_EQ(m.contour, p.contour);
        EXPECT_EQ(m.harmony, p.harmony);
        EXPECT_EQ(m.progression, p.progression);
        EXPECT_EQ(m.density, p.density);
        EXPECT_EQ(m.accents, p.accents);
        EXPECT_EQ(m.slides, p.slides);
        EXPECT_EQ(m.gate, p.gate);
        EXPECT_EQ(m.range, 2);
        EXPECT_EQ(m.swing, 0);
        EXPECT_EQ(m.key, 7);
        EXPECT_EQ(m.octave, 2);
        EXPECT_EQ(m.length, 64);
        EXPECT_EQ(m.tempo, 174);
        EXPECT_EQ(m.seed, 999u);
    }
    // Fixes the order of the table. These are positions, whereas applyStartingPointSettings takes
    // an id, so the two are not interchangeable.
    EXPECT_EQ(std::string(tavr::startingPoints[0].name), "Goa spiral");
    EXPECT_EQ(std::string(tavr::startingPoints[3].name), "Progressive pulse");
}
