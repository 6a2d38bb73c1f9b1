#include "model/commands.h"
#include "model/compose.h"
#include "model/melody.h"
#include "model/transforms.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tavr::Melody;
using tavr::NoteSpan;

namespace
{
// 16 steps of degree 0 in C, octave 1, "Mono acid", gate 50: note 48 on every step.
Melody plainSixteen()
{
    Melody m;
    m.length = 16;
    m.gate = 50;
    return m;
}

struct Note
{
    int pitch, velocity;
    double start, end;
};

std::vector<Note> notesOf(const tavr::StepNotes& laid)
{
    std::vector<Note> out;
    for (const NoteSpan& n : laid)
        out.push_back({n.pitch, n.velocity, n.start, n.end});
    return out;
}

void expectNotes(const std::vector<Note>& actual, const std::vector<Note>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ(actual[i].pitch, expected[i].pitch) << what << ", note " << i;
        EXPECT_EQ(actual[i].velocity, expected[i].velocity) << what << ", note " << i;
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-12) << what << ", note " << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-12) << what << ", note " << i;
    }
}
} // namespace

TEST(StepExpression, AFreshStepHoldsTheDefaultsOfTheTableAndPlaysAsAStepWithoutThem)
{
    const tavr::Step fresh;
    for (const auto& field : tavr::stepFieldTable)
        EXPECT_EQ(tavr::valueOf(fresh, field.id), field.defaultValue) << field.name;
    EXPECT_TRUE(tavr::hasAutomatic(tavr::StepField::velocity));
    EXPECT_TRUE(tavr::hasAutomatic(tavr::StepField::gate));
    EXPECT_FALSE(tavr::hasAutomatic(tavr::StepField::chance));
    // No controller value is no value, never one the phrase picks.
    EXPECT_EQ(tavr::playedValue(tavr::Melody{}, fresh, tavr::StepField::cc), -1);

    tavr::Step changed;
    changed.velocity = 100;
    changed.octave = 1;
    changed.cc = 64;
    tavr::clearExpression(changed);
    EXPECT_EQ(changed, fresh);
}

TEST(StepExpression, ValidityOfEveryFieldAtItsBoundsDormantStepsIncluded)
{
    struct Case
    {
        const char* what;
        std::function<void(tavr::Step&)> change;
        bool valid;
    };
    const std::vector<Case> cases{
        {"velocity automatic", [](tavr::Step& s) { s.velocity = 0; }, true},
        {"velocity 1", [](tavr::Step& s) { s.velocity = 1; }, true},
        {"velocity 127", [](tavr::Step& s) { s.velocity = 127; }, true},
        {"velocity 128", [](tavr::Step& s) { s.velocity = 128; }, false},
        {"velocity -1", [](tavr::Step& s) { s.velocity = -1; }, false},
        {"gate automatic", [](tavr::Step& s) { s.gate = 0; }, true},
        {"gate 9", [](tavr::Step& s) { s.gate = 9; }, false},
        {"gate 10", [](tavr::Step& s) { s.gate = 10; }, true},
        {"gate 95", [](tavr::Step& s) { s.gate = 95; }, true},
        {"gate 96", [](tavr::Step& s) { s.gate = 96; }, false},
        {"chance 0", [](tavr::Step& s) { s.chance = 0; }, true},
        {"chance 100", [](tavr::Step& s) { s.chance = 100; }, true},
        {"chance 101", [](tavr::Step& s) { s.chance = 101; }, false},
        {"chance -1", [](tavr::Step& s) { s.chance = -1; }, false},
        {"ratchet 0", [](tavr::Step& s) { s.ratchet = 0; }, false},
        {"ratchet 4", [](tavr::Step& s) { s.ratchet = 4; }, true},
        {"ratchet 5", [](tavr::Step& s) { s.ratchet = 5; }, false},
        {"octave -1", [](tavr::Step& s) { s.octave = -1; }, true},
        {"octave 1", [](tavr::Step& s) { s.octave = 1; }, true},
        {"octave 2", [](tavr::Step& s) { s.octave = 2; }, false},
        {"octave -2", [](tavr::Step& s) { s.octave = -2; }, false},
        {"cc none", [](tavr::Step& s) { s.cc = -1; }, true},
        {"cc 0", [](tavr::Step& s) { s.cc = 0; }, true},
        {"cc 127", [](tavr::Step& s) { s.cc = 127; }, true},
        {"cc 128", [](tavr::Step& s) { s.cc = 128; }, false},
        {"cc -2", [](tavr::Step& s) { s.cc = -2; }, false},
    };
    for (const auto& c : cases)
        for (const int index : {0, 63})
        {
            Melody m;
            c.change(m.steps[static_cast<size_t>(index)]);
            EXPECT_EQ(tavr::isValid(m), c.valid) << c.what << " on step " << index;
        }
}

TEST(StepExpression, VelocityGateRatchetAndOctaveLayOutTheStepsNotes)
{
    struct Case
    {
        const char* what;
        std::function<void(Melody&)> change;
        int step;
        std::vector<Note> expected;
    };
    const std::vector<Case> cases{
        {"explicit velocity wins over the accent",
         [](Melody& m)
         {
             m.steps[0].accent = true;
             m.steps[0].velocity = 64;
         },
         0,
         {{48, 64, 0.0, 0.125}}},
        {"automatic velocity follows the accent",
         [](Melody& m) { m.steps[0].accent = true; },
         0,
         {{48, 118, 0.0, 0.125}}},
        {"step gate instead of NOTE LENGTH",
         [](Melody& m) { m.steps[1].gate = 20; },
         1,
         {{48, 88, 0.25, 0.3}}},
        {"step gate cut at the swung next onset",
         [](Melody& m)
         {
             m.swing = 60;
             m.steps[0].gate = 95;
             m.steps[1].gate = 95;
         },
         1,
         {{48, 88, 0.4, 0.5}}},
        {"a slide still overlaps with a step gate",
         [](Melody& m)
         {
             m.steps[2].gate = 10;
             m.steps[2].slide = true;
             m.steps[3].degree = 1;
         },
         2,
         {{48, 88, 0.5, 0.7625}}},
        {"ratchet 2 at NOTE LENGTH",
         [](Melody& m) { m.steps[0].ratchet = 2; },
         0,
         {{48, 88, 0.0, 0.0625}, {48, 88, 0.125, 0.1875}}},
        {"ratchet 4 with its own gate",
         [](Melody& m)
         {
             m.steps[3].ratchet = 4;
             m.steps[3].gate = 80;
         },
         3,
         {{48, 88, 0.75, 0.8}, {48, 88, 0.8125, 0.8625}, {48, 88, 0.875, 0.925}, {48, 88, 0.9375, 0.9875}}},
        {"ratchet 3 splits the swung span up to the next onset",
         [](Melody& m)
         {
             m.swing = 60; // step 1 starts at 0.4, step 2 at 0.5
             m.steps[1].ratchet = 3;
         },
         1,
         {{48, 88, 0.4, 0.4 + 0.1 / 3 * 0.5},
          {48, 88, 0.4 + 0.1 / 3, 0.4 + 0.1 / 3 * 1.5},
          {48, 88, 0.4 + 0.2 / 3, 0.4 + 0.1 / 3 * 2.5}}},
        {"ratchet on the last step splits the span up to the phrase end",
         [](Melody& m) { m.steps[15].ratchet = 2; },
         15,
         {{48, 88, 3.75, 3.8125}, {48, 88, 3.875, 3.9375}}},
        {"only the last hit slides",
         [](Melody& m)
         {
             m.steps[4].ratchet = 2;
             m.steps[4].slide = true;
             m.steps[5].degree = 2;
         },
         4,
         {{48, 88, 1.0, 1.0625}, {48, 88, 1.125, 1.2625}}},
        {"the last hit's slide into the same pitch ends at the next onset",
         [](Melody& m)
         {
             m.steps[4].ratchet = 2;
             m.steps[4].slide = true;
         },
         4,
         {{48, 88, 1.0, 1.0625}, {48, 88, 1.125, 1.25}}},
        {"octave up moves every voice",
         [](Melody& m)
         {
             m.harmony = 2; // "Scale thirds": degree 0 and 2, 48 and 51
             m.steps[0].octave = 1;
         },
         0,
         {{60, 88, 0.0, 0.125}, {63, 88, 0.0, 0.125}}},
        {"octave down", [](Melody& m) { m.steps[0].octave = -1; }, 0, {{36, 88, 0.0, 0.125}}},
        {"the same-pitch rule compares the shifted pitches",
         [](Melody& m)
         {
             m.steps[6].slide = true;
             m.steps[6].degree = 7; // 60
             m.steps[7].octave = 1; // 48 + 12
         },
         6,
         {{60, 88, 1.5, 1.75}}},
        {"voices above 127 are dropped, with every hit",
         [](Melody& m)
         {
             m.key = 11;
             m.octave = 2;
             m.scale = 10; // "Minor pentatonic"
             m.range = 3;
             m.harmony = 1; // "Octaves": 105 and 117, one octave up 117 and 129
             m.steps[0].degree = 14;
             m.steps[0].octave = 1;
             m.steps[0].ratchet = 2;
         },
         0,
         {{117, 88, 0.0, 0.0625}, {117, 88, 0.125, 0.1875}}},
    };
    for (const auto& c : cases)
    {
        Melody m = plainSixteen();
        c.change(m);
        ASSERT_TRUE(tavr::isValid(m)) << c.what;
        expectNotes(notesOf(tavr::stepNotes(m, c.step)), c.expected, c.what);
    }
}

TEST(StepChance, EachStepPlaysCloseToItsChanceOver256Cycles)
{
    Melody m = plainSixteen();
    m.length = 64;
    m.seed = 91;
    for (int i = 0; i < m.length; ++i)
        m.steps[static_cast<size_t>(i)].chance = 25 + (i * 50) / 63; // 25 to 75
    for (int i = 0; i < m.length; ++i)
    {
        int played = 0;
        for (int64_t cycle = 0; cycle < 256; ++cycle)
            played += tavr::stepPlays(m, cycle, i) ? 1 : 0;
        const double percent = 100.0 * played / 256.0;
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
        EXPECT_DOUBLE_EQ(notes.notes[0].end, next ? 0.2625 : 0.125) << "cycle " << cycle;
        EXPECT_EQ(tavr::cycleStepNotes(m, cycle, 1).count, next ? 1 : 0);
        (next ? played : left)++;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(played, 0);
}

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
            EXPECT_EQ(composed.degree, a.steps[static_cast<size_t>(i)].degree) << i;
            EXPECT_EQ(composed.rest, a.steps[static_cast<size_t>(i)].rest) << i;
            if (i == 5 || i >= b.length)
                EXPECT_EQ(composed, before) << "locked or dormant step " << i << " stays whole";
            else if (composed.degree != before.degree || composed.rest != before.rest ||
                     composed.accent != before.accent || composed.slide != before.slide)
            {
                tavr::Step fresh = composed;
                tavr::clearExpression(fresh);
                EXPECT_EQ(composed, fresh) << "a step written afresh has the fresh expression, step " << i;
            }
        }
    }
    // GENERATE writes every unlocked live step.
    Melody generated = expressive;
    tavr::generate(generated);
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
        EXPECT_EQ(tavr::cycleStepController(m, k, 1), plays ? 127 : -1) << "cycle " << k;
        sent += plays ? 1 : 0;
        EXPECT_EQ(tavr::cycleStepController(m, k, 2), -1) << "a rest sends nothing";
        EXPECT_EQ(tavr::cycleStepController(m, k, 3), 10);
        EXPECT_EQ(tavr::cycleStepController(m, k, 4), -1);
    }
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, 64);
}
