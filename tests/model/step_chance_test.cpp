/*
 * Tests stepPlays, which decides whether a step sounds in a given cycle, and cycleStepNotes, which
 * lays out a step with that decision applied to it and to the step after it. The same melody,
 * cycle and step must give the same answer whenever they are asked for, negative cycles included.
 */
#include "model/melody.h"
#include "step_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace step_rig;

TEST(StepChance, EachStepPlaysCloseToItsChanceOver256Cycles)
{
    Melody m = plainSixteen();
    m.length = 64;
    m.seed = 91;
    // Step 0 gets 25, step 31 gets 25 + 1550 / 63 = 49 and step 63 gets 75.
    for (int i = 0; i < m.length; ++i)
        m.steps[static_cast<size_t>(i)].chance = 25 + (i * 50) / 63; // 25 to 75
    for (int i = 0; i < m.length; ++i)
    {
        int played = 0;
        for (int64_t cycle = 0; cycle < 256; ++cycle)
            played += tavr::stepPlays(m, cycle, i) ? 1 : 0;
        const double percent = 100.0 * played / 256.0;
        // At 50 percent, 256 draws have a standard deviation of about 3.1 points, so 12 allows
        // nearly four of them.
        EXPECT_NEAR(percent, m.steps[static_cast<size_t>(i)].chance, 12.0) << "step " << i;
    }
}

TEST(StepChance, TheTakeDependsOnlyOnSeedCycleAndStep)
{
    Melody m = plainSixteen();
    for (auto& s : m.steps)
        s.chance = 50;
    const auto take = [](const Melody& melody)
    {
        std::vector<bool> out;
        for (int64_t cycle = -2; cycle < 30; ++cycle)
            for (int i = 0; i < melody.length; ++i)
                out.push_back(tavr::stepPlays(melody, cycle, i));
        return out;
    };
    const auto first = take(m);

    Melody reshaped = m; // everything but the seed, the chances and the rests
    reshaped.key = 5;
    reshaped.scale = 3;
    reshaped.gate = 90;
    reshaped.swing = 30;
    for (auto& s : reshaped.steps)
    {
        s.degree = 3;
        s.accent = s.slide = s.locked = true;
        s.velocity = 100;
        s.ratchet = 3;
    }
    EXPECT_EQ(take(reshaped), first);

    Melody reseeded = m;
    reseeded.seed = 2;
    EXPECT_NE(take(reseeded), first);

    // Cycles differ from each other, and chance 0 and 100 are never and always.
    EXPECT_NE(std::vector<bool>(first.begin(), first.begin() + 16),
              std::vector<bool>(first.begin() + 16, first.begin() + 32));
    m.steps[3].chance = 0;
    m.steps[4].chance = 100;
    // Step 5 still has chance 50; the rest overrides it.
    m.steps[5].rest = true;
    for (int64_t cycle = 0; cycle < 64; ++cycle)
    {
        EXPECT_FALSE(tavr::stepPlays(m, cycle, 3));
        EXPECT_TRUE(tavr::stepPlays(m, cycle, 4));
        EXPECT_FALSE(tavr::stepPlays(m, cycle, 5));
    }
}

TEST(StepChance, AStepLeftOutOfACycleIsARestForTheSlideBeforeIt)
{
    Melody m = plainSixteen();
    m.steps[0].slide = true;
    m.steps[1].degree = 2;
    m.steps[1].chance = 50;
    int left = 0, played = 0;
    for (int64_t cycle = 0; cycle < 40; ++cycle)
    {
        const auto notes = tavr::cycleStepNotes(m, cycle, 0);
        ASSERT_EQ(notes.count, 1);
        const bool next = tavr::stepPlays(m, cycle, 1);
        // The slide reaches 0.0125 past the onset of a step that plays; otherwise the note ends at
        // its gate.
        EXPECT_DOUBLE_EQ(notes.notes[0].end, next ? 0.2625 : 0.125) << "cycle " << cycle;
        EXPECT_EQ(tavr::cycleStepNotes(m, cycle, 1).count, next ? 1 : 0);
        (next ? played : left)++;
    }
    // Both outcomes must occur, or one branch above would go unchecked.
    EXPECT_GT(left, 0);
    EXPECT_GT(played, 0);
}
