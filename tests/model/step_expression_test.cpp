/*
 * Checks the per-step settings of a phrase at three levels: the defaults of a single step, the
 * bounds that isValid accepts, and the notes that stepNotes lays out. The last two are driven by
 * tables whose rows pair a function that edits a new melody with the outcome expected of it.
 * Layout rows start from plainSixteen(), so a row sets just what differs from sixteen steps of
 * pitch 48, velocity 88 and gate 50. Positions are in beats: an unswung step starts every 0.25 and
 * the phrase ends at 4.0.
 */
#include "model/melody.h"
#include "step_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace step_rig;

TEST(StepExpression, AFreshStepHoldsTheDefaultsOfTheTableAndPlaysAsAStepWithoutThem)
{
    const tavr::Step fresh;
    for (const auto& field : tavr::stepFieldTable)
        EXPECT_EQ(tavr::valueOf(fresh, field.id), field.defaultValue) << field.name;
    // Velocity and gate can be left to the phrase, which a stored 0 stands for. Chance cannot,
    // because 0 is a real setting there.
    EXPECT_TRUE(tavr::hasAutomatic(tavr::StepField::velocity));
    EXPECT_TRUE(tavr::hasAutomatic(tavr::StepField::gate));
    EXPECT_FALSE(tavr::hasAutomatic(tavr::StepField::chance));
    // No controller value is no value, never one the phrase picks.
    EXPECT_EQ(tavr::playedValue(tavr::Melody{}, fresh, tavr::StepField::cc), -1);

    // Three fields leave their defaults, so the step equals a fresh one again only if
    // clearExpression resets all three, the controller value included.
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
    // Rows sit on both sides of the limits. The valid gates are not one interval: 0 passes as
    // automatic, 9 is refused, and 10 to 95 is the real range. For cc the value for none is -1,
    // since 0 is a controller value like the others.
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
            // A new melody for each run keeps one row's change from deciding the verdict on the
            // next. Index 63 shows that the check does not stop at the phrase's length.
            Melody m;
            c.change(m.steps[static_cast<size_t>(index)]);
            EXPECT_EQ(tavr::isValid(m), c.valid) << c.what << " on step " << index;
        }
}

namespace
{
// One edit of the plain phrase and the notes that a single step must then yield, hit by hit in
// time order.
struct LayoutCase
{
    const char* what;
    std::function<void(Melody&)> change;
    int step;
    std::vector<Note> expected;
};
const std::vector<LayoutCase> layoutCases{
    {"explicit velocity wins over the accent",
     [](Melody& m)
     {
         m.steps[0].accent = true;
         // The accent alone would give 118, as the next row shows, so 64 can only come from the
         // step's own velocity.
         m.steps[0].velocity = 64;
     },
     0,
     {{48, 64, 0.0, 0.125}}},
    {"automatic velocity follows the accent",
     [](Melody& m) { m.steps[0].accent = true; },
     0,
     {{48, 118, 0.0, 0.125}}},
    {"step gate instead of NOTE LENGTH", [](Melody& m) { m.steps[1].gate = 20; }, 1, {{48, 88, 0.25, 0.3}}},
    {"step gate cut at the swung next onset",
     [](Melody& m)
     {
         // Swing 60 delays step 1 by 60 percent of a step: 0.25 + 0.6 * 0.25 = 0.4. Gate 95 would
         // hold the note for 0.2375, up to 0.6375, so it is cut at step 2's onset, 0.5.
         m.swing = 60;
         m.steps[0].gate = 95;
         m.steps[1].gate = 95;
     },
     1,
     {{48, 88, 0.4, 0.5}}},
    {"a slide still overlaps with a step gate",
     [](Melody& m)
     {
         // Gate 10 alone would end the note at 0.525. The slide overrides that and holds it 0.0125
         // past the next onset at 0.75.
         m.steps[2].gate = 10;
         m.steps[2].slide = true;
         // The next step needs another pitch, because a slide into the same pitch ends at the
         // onset without an overlap.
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
         // The gate applies to each hit's share of the step: 0.25 / 4 = 0.0625, and 80 percent of
         // that is 0.05.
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
         // The hits start at 1.0 and 1.125. The first keeps its gated end at 1.0625, and just the
         // second reaches over the onset at 1.25, to 1.2625.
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
         // Both steps sound at 60 though their degrees differ, so the slide has to stop at 1.75.
         // Comparing pitches before the octave shift would give 1.7625.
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
         // The upper voice at 129 is dropped rather than clamped or folded down, and the lower one
         // at 117 still plays both hits.
         m.steps[0].degree = 14;
         m.steps[0].octave = 1;
         m.steps[0].ratchet = 2;
     },
     0,
     {{117, 88, 0.0, 0.0625}, {117, 88, 0.125, 0.1875}}},
};
} // namespace

TEST(StepExpression, VelocityGateRatchetAndOctaveLayOutTheStepsNotes)
{
    for (const auto& c : layoutCases)
    {
        Melody m = plainSixteen();
        c.change(m);
        // An invalid row would make its expected notes meaningless, so it ends the whole test. A
        // wrong note count returns from expectNotes alone, and the later rows still run.
        ASSERT_TRUE(tavr::isValid(m)) << c.what;
        expectNotes(notesOf(tavr::stepNotes(m, c.step)), c.expected, c.what);
    }
}
