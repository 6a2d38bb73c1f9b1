/*
 * Tests what commands that rewrite a melody do to the expression of its steps: velocity, gate,
 * chance, ratchet and octave. A step written afresh loses its expression, while a step that is
 * kept or moved carries it along. The tests first give the steps recognisable values, run the
 * command on a copy and read from those values what became of each step. The last test turns to
 * playback and checks which controller value a step sends in a cycle.
 */
#include "model/commands.h"
#include "model/compose.h"
#include "model/melody.h"
#include "model/transforms.h"
#include "step_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace step_rig;

TEST(StepCommands, ComposingGivesEverySeedTodaysPhraseAndKeepsLockedStepsWhole)
{
    Melody plain = plainSixteen();
    plain.length = 32;
    Melody expressive = plain;
    for (int i = 0; i < tavr::maxSteps; ++i)
    {
        auto& s = expressive.steps[static_cast<size_t>(i)];
        s.velocity = 1 + i;
        s.gate = 20;
        s.chance = 30;
        s.ratchet = 3;
        s.octave = -1;
    }
    // Both melodies need the lock, because a and b are compared step by step and must have the
    // same steps open for writing.
    expressive.steps[5].locked = plain.steps[5].locked = true;

    for (const auto& command :
         {std::function<void(Melody&)>(tavr::generate), std::function<void(Melody&)>(tavr::vary),
          std::function<void(Melody&)>([](Melody& m) { tavr::applyStartingPoint(m, 3); })})
    {
        Melody a = plain, b = expressive;
        command(a);
        command(b);
        for (int i = 0; i < tavr::maxSteps; ++i)
        {
            const auto& composed = b.steps[static_cast<size_t>(i)];
            const auto& before = expressive.steps[static_cast<size_t>(i)];
            // Only the expression differs between the two inputs, so equal results show that it
            // has no influence on the phrase composed.
            EXPECT_EQ(composed.degree, a.steps[static_cast<size_t>(i)].degree) << i;
            EXPECT_EQ(composed.rest, a.steps[static_cast<size_t>(i)].rest) << i;
            if (i == 5 || i >= b.length)
                EXPECT_EQ(composed, before) << "locked or dormant step " << i << " stays whole";
            else if (composed.degree != before.degree || composed.rest != before.rest ||
                     composed.accent != before.accent || composed.slide != before.slide)
            {
                // Clearing a step that is already fresh changes nothing, so equality proves the
                // expression was at its defaults. A step whose four note fields match the old ones
                // is not checked, as the result cannot show whether it was kept or rewritten
                // alike.
                tavr::Step fresh = composed;
                tavr::clearExpression(fresh);
                EXPECT_EQ(composed, fresh) << "a step written afresh has the fresh expression, step " << i;
            }
        }
    }
    // GENERATE writes every unlocked live step.
    Melody generated = expressive;
    tavr::generate(generated);
    // Steps 0 and 31 are the first and last live ones; they went in with ratchet 3 and chance 30.
    EXPECT_EQ(generated.steps[0].ratchet, 1);
    EXPECT_EQ(generated.steps[31].chance, 100);
}

TEST(StepCommands, VariationKeepsTheExpressionOfTheStepsItKeeps)
{
    Melody m = plainSixteen();
    m.length = 64;
    tavr::generate(m);
    for (auto& s : m.steps)
        s.velocity = 77;
    Melody varied = m;
    tavr::vary(varied);
    int kept = 0, redrawn = 0;
    for (int i = 0; i < m.length; ++i)
    {
        const int velocity = varied.steps[static_cast<size_t>(i)].velocity;
        // 77 marks a step that was kept, 0 one that was cleared and drawn again.
        EXPECT_TRUE(velocity == 77 || velocity == 0) << i;
        (velocity == 77 ? kept : redrawn)++;
    }
    EXPECT_GT(kept, 10);
    EXPECT_GT(redrawn, 10);
}

TEST(StepCommands, TransformsMoveWholeStepsAndDegreeShiftsLeaveTheExpression)
{
    Melody m = plainSixteen();
    for (int i = 0; i < m.length; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.degree = i % 7;
        // Differs for each step, so a step that lands in the wrong place is noticed even where
        // degrees repeat.
        s.velocity = 10 + i;
        s.gate = 10 + i;
        s.chance = i;
        s.ratchet = 1 + i % 4;
        s.octave = i % 3 - 1;
    }
    const auto expressionOf = [](const tavr::Step& s) {
        return std::vector<int>{s.velocity, s.gate, s.chance, s.ratchet, s.octave};
    };

    Melody reversed = m;
    tavr::transformSteps(reversed, tavr::Transform::reverse);
    Melody rotated = m;
    tavr::transformSteps(rotated, tavr::Transform::rotate);
    Melody up = m;
    tavr::transformSteps(up, tavr::Transform::degreeUp);
    for (int i = 0; i < m.length; ++i)
    {
        EXPECT_EQ(reversed.steps[static_cast<size_t>(i)], m.steps[static_cast<size_t>(15 - i)]) << i;
        // Each step moves one place later and the last wraps to the front: step 0 takes old step
        // (0 + 15) % 16 = 15.
        EXPECT_EQ(rotated.steps[static_cast<size_t>(i)], m.steps[static_cast<size_t>((i + 15) % 16)]) << i;
        EXPECT_EQ(expressionOf(up.steps[static_cast<size_t>(i)]),
                  expressionOf(m.steps[static_cast<size_t>(i)]))
            << i;
    }
}

TEST(StepController, AStepSendsItsValueOnlyInTheCyclesItPlays)
{
    Melody m;
    m.length = 16;
    m.seed = 99;
    m.steps[0].cc = 0;
    m.steps[1].cc = 127;
    m.steps[1].chance = 50;
    m.steps[2].cc = 64;
    m.steps[2].rest = true;
    m.steps[3].cc = 10;
    m.steps[3].ratchet = 4;
    int sent = 0;
    for (int64_t k = 0; k < 64; ++k)
    {
        EXPECT_EQ(tavr::cycleStepController(m, k, 0), 0) << "the value 0 is a value";
        const bool plays = tavr::stepPlays(m, k, 1);
        // -1 means there is nothing to send, which keeps it apart from the valid value 0.
        EXPECT_EQ(tavr::cycleStepController(m, k, 1), plays ? 127 : -1) << "cycle " << k;
        sent += plays ? 1 : 0;
        EXPECT_EQ(tavr::cycleStepController(m, k, 2), -1) << "a rest sends nothing";
        // Ratchet 4 repeats the note, but the step still has one controller value.
        EXPECT_EQ(tavr::cycleStepController(m, k, 3), 10);
        EXPECT_EQ(tavr::cycleStepController(m, k, 4), -1);
    }
    // Step 1 must both play and stay out within the 64 cycles, or only one side of its chance was
    // tested.
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 64);
}
