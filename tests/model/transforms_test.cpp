/*
 * Checks the in-place edits of a phrase: reversing, rotating and shifting degrees through
 * transformSteps, and fitting degrees to a smaller range through lowerToRange. Most tests copy a
 * phrase before the edit and compare step by step afterwards. Three rules run through them:
 * transformSteps touches live steps only, a locked step keeps its place and content, and a refused
 * lowerToRange leaves the phrase as it was. In contrast to the transforms, lowerToRange also
 * covers dormant steps.
 */
#include "model/transforms.h"

#include <gtest/gtest.h>

using tavr::Melody;

namespace
{
constexpr auto reverse = tavr::Transform::reverse;
constexpr auto rotate = tavr::Transform::rotate;
constexpr auto up = tavr::Transform::degreeUp;
constexpr auto down = tavr::Transform::degreeDown;

// 16 live steps with distinct degrees and flags, and dormant steps that must never move.
Melody distinct16()
{
    Melody m;
    m.scale = 0; // 7 degrees, range 3: top 20
    m.range = 3;
    m.length = 16;
    for (int i = 0; i < tavr::maxSteps; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        // Live steps get degrees 0 to 15 without repeats, so a degree identifies the step it came
        // from. Over all steps the values wrap at 21 to stay in range.
        s.degree = i % 21;
        s.rest = i % 5 == 2;
        s.accent = i % 3 == 0;
        s.slide = i % 4 == 1;
    }
    return m;
}
} // namespace

TEST(Transforms, ReverseTwiceAndRotateLengthTimesGiveThePhraseBack)
{
    for (const int length : {16, 32, 64})
    {
        SCOPED_TRACE(length);
        Melody m = distinct16();
        m.length = length;
        const Melody before = m;

        tavr::transformSteps(m, reverse);
        // Without this check a reverse that did nothing would pass the round trip below.
        EXPECT_NE(m, before);
        tavr::transformSteps(m, reverse);
        EXPECT_EQ(m, before);

        for (int i = 0; i < length; ++i)
        {
            tavr::transformSteps(m, rotate);
            if (i == 0)
            {
                EXPECT_NE(m, before);
            }
        }
        EXPECT_EQ(m, before);
    }
}

TEST(Transforms, ReverseAndRotateMoveLiveStepsOnlyReadingThePhraseAsItWas)
{
    const Melody before = distinct16();

    Melody r = before;
    tavr::transformSteps(r, reverse);
    Melody o = before;
    tavr::transformSteps(o, rotate);
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ(r.steps[static_cast<size_t>(k)], before.steps[static_cast<size_t>(15 - k)]) << k;
        // Rotation moves each step one place later and the last to the front: step 0 receives step
        // 15. Adding 15 instead of subtracting 1 keeps the index from going negative.
        EXPECT_EQ(o.steps[static_cast<size_t>(k)], before.steps[static_cast<size_t>((k + 15) % 16)]) << k;
    }
    for (int k = 16; k < tavr::maxSteps; ++k)
    {
        EXPECT_EQ(r.steps[static_cast<size_t>(k)], before.steps[static_cast<size_t>(k)]) << k;
        EXPECT_EQ(o.steps[static_cast<size_t>(k)], before.steps[static_cast<size_t>(k)]) << k;
    }
}

// At an odd length the middle step is its own mirror; at one step both moves leave the phrase
// as it is. Dormant steps never move.
TEST(Transforms, ReverseAndRotateAtOddLengthsUseTheLiveStepsOnly)
{
    for (const int length : {1, 13, 63})
    {
        SCOPED_TRACE(length);
        Melody before = distinct16();
        before.length = length;
        Melody r = before;
        tavr::transformSteps(r, reverse);
        Melody o = before;
        tavr::transformSteps(o, rotate);
        const auto at = [](const Melody& m, int k) { return m.steps[static_cast<size_t>(k)]; };
        for (int k = 0; k < length; ++k)
        {
            EXPECT_EQ(at(r, k), at(before, length - 1 - k)) << k;
            EXPECT_EQ(at(o, k), at(before, (k + length - 1) % length)) << k;
        }
        // For length 13 the middle is step 6, whose mirror is 12 - 6 = 6.
        EXPECT_EQ(at(r, length / 2), at(before, length / 2));
        for (int k = length; k < tavr::maxSteps; ++k)
        {
            EXPECT_EQ(at(r, k), at(before, k)) << k;
            EXPECT_EQ(at(o, k), at(before, k)) << k;
        }
        // The phrase was already rotated once above, so length - 1 further turns complete the
        // circle.
        for (int i = 1; i < length; ++i)
            tavr::transformSteps(o, rotate);
        EXPECT_EQ(o, before);
    }
}

TEST(Transforms, ALockedSourceArrivesUnlockedAndTheNoteDisplacedByALockedTargetIsLost)
{
    struct Case
    {
        tavr::Transform mode;
        int locked;     // step that keeps its place
        int copyTarget; // unlocked step that receives an unlocked copy of it
        int lostSource; // the note that had to go to the locked step
    };
    // Reversing would swap steps 0 and 15. With 0 locked, 15 takes a copy of it and the old 15 has
    // nowhere to go. Rotating with 4 locked copies 4 into 5, while the note of 3 was due at 4 and
    // is lost.
    const Case cases[] = {{reverse, 0, 15, 15}, {rotate, 4, 5, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Melody m = distinct16();
        m.steps[static_cast<size_t>(c.locked)].locked = true;
        const Melody before = m;
        tavr::transformSteps(m, c.mode);

        EXPECT_EQ(m.steps[static_cast<size_t>(c.locked)], before.steps[static_cast<size_t>(c.locked)]);
        auto copy = before.steps[static_cast<size_t>(c.locked)];
        // The lock belongs to the place and does not travel with the note, so the copy is compared
        // with its lock removed.
        copy.locked = false;
        EXPECT_EQ(m.steps[static_cast<size_t>(c.copyTarget)], copy);
        const int lostDegree = before.steps[static_cast<size_t>(c.lostSource)].degree;
        for (int k = 0; k < 16; ++k)
            EXPECT_NE(m.steps[static_cast<size_t>(k)].degree, lostDegree) << k;
    }
}

TEST(Transforms, DegreeShiftsClampMoveRestsKeepFlagsAndSkipLockedAndDormantSteps)
{
    Melody m = distinct16();
    m.steps[13].degree = 20; // top
    m.steps[0].degree = 0;
    m.steps[5].locked = true;
    const Melody before = m;

    tavr::transformSteps(m, up);
    for (int k = 0; k < tavr::maxSteps; ++k)
    {
        SCOPED_TRACE(k);
        const auto& was = before.steps[static_cast<size_t>(k)];
        const auto& now = m.steps[static_cast<size_t>(k)];
        // Step 5 is locked and steps from 16 on are dormant, so they must keep their degrees.
        const bool moves = k < 16 && k != 5;
        EXPECT_EQ(now.degree, moves ? std::min(was.degree + 1, 20) : was.degree);
        EXPECT_EQ(now.rest, was.rest);
        EXPECT_EQ(now.accent, was.accent);
        EXPECT_EQ(now.slide, was.slide);
        EXPECT_EQ(now.locked, was.locked);
    }
    // Confirms that step 2 is a rest, so the line after it proves that silent steps shift too.
    EXPECT_TRUE(before.steps[2].rest);
    EXPECT_EQ(m.steps[2].degree, before.steps[2].degree + 1);

    // Up then down does not undo a step that touched the top; down at 0 stays at 0.
    tavr::transformSteps(m, down);
    // Step 13 stayed at 20 on the way up, so one step down leaves it at 19 instead of its original
    // 20.
    EXPECT_EQ(m.steps[13].degree, 19);
    // Step 0 went from 0 to 1 and back to 0. This second step down is the one that meets the lower
    // limit.
    tavr::transformSteps(m, down);
    EXPECT_EQ(m.steps[0].degree, 0);
}

TEST(Transforms, EveryLiveStepLockedChangesNothing)
{
    Melody m = distinct16();
    for (int k = 0; k < 16; ++k)
        m.steps[static_cast<size_t>(k)].locked = true;
    for (const auto mode : {reverse, rotate, up, down})
    {
        Melody t = m;
        // Copies arrive unlocked, so equality also shows that no locked step was overwritten by
        // its neighbour or mirror.
        tavr::transformSteps(t, mode);
        EXPECT_EQ(t, m) << static_cast<int>(mode);
    }
}

TEST(LowerToRange, LowersEveryStepIncludingDormantOnesOrRefusesForALockedOne)
{
    Melody m;
    m.scale = 0;
    m.range = 3;
    m.length = 16;
    m.steps[3].degree = 20;
    m.steps[40].degree = 18;

    struct Case
    {
        int scale, range, expected3, expected40;
    };
    // The top degree is degrees per octave times range, less one: 7 * 1 - 1 = 6, 5 * 3 - 1 = 14
    // and 7 * 2 - 1 = 13. Both 20 and 18 lie above each of these and come down to it.
    const Case cases[] = {{0, 1, 6, 6}, {10, 3, 14, 14}, {0, 2, 13, 13}};
    for (const auto& c : cases)
    {
        Melody t = m;
        t.scale = c.scale;
        t.range = c.range;
        ASSERT_TRUE(tavr::lowerToRange(t));
        EXPECT_EQ(t.steps[3].degree, c.expected3);
        EXPECT_EQ(t.steps[40].degree, c.expected40);
        EXPECT_TRUE(tavr::isValid(t));
    }

    Melody locked = m;
    // The locked step is dormant and its 18 is above the new top of 6, which is enough to refuse.
    // Step 3 is unlocked and too high as well, so the comparison below also shows that it was not
    // lowered before the refusal.
    locked.steps[40].locked = true;
    locked.range = 1;
    const Melody before = locked;
    EXPECT_FALSE(tavr::lowerToRange(locked));
    EXPECT_EQ(locked, before);
}
