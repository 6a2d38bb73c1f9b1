/*
 * Plays a melody into its first step, announces a change with melodyChanged, and compares the
 * events of the next span with what should be heard. The announcement comes before the process
 * call that brings the changed melody. Event samples count from the start of that span, and
 * velocity 0 marks a note-off.
 */
#include "sequencer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace sequencer_rig;

TEST(Sequencer, AMelodyChangeWhilePlayingReattacksOnlyWhatItChanged)
{
    // Step 0 of each melody sounds when the change arrives at beat 0.05 (sample 1200).
    const auto base = plainSixteen(95);
    struct Case
    {
        const char* what;
        std::function<void(tavr::Melody&)> change;
        Events expected; // at the change
    };
    // An empty list means the held note carries on untouched: a new accent does not restart it. A
    // new pitch ends the old note before starting the new one at the same sample, while a triad
    // keeps 48 held and adds 51 and 55.
    const std::vector<Case> cases{
        {"another step", [](tavr::Melody& m) { m.steps[5].degree = 2; }, {}},
        {"the seed alone", [](tavr::Melody& m) { m.seed = 99; }, {}},
        {"accent of the sounding step", [](tavr::Melody& m) { m.steps[0].accent = true; }, {}},
        {"the sounding step made a rest", [](tavr::Melody& m) { m.steps[0].rest = true; }, {{0, 48, 0}}},
        {"the sounding step's pitch",
         [](tavr::Melody& m) { m.steps[0].degree = 1; },
         {{0, 48, 0}, {0, 50, 88}}},
        {"a shorter gate ends it at its new end",
         [](tavr::Melody& m) { m.gate = 30; }, // ends at 0.075 beat: sample 600 of the span
         {{600, 48, 0}}},
        {"a triad over it adds only the new voices",
         [](tavr::Melody& m) { m.harmony = 4; },
         {{0, 51, 88}, {0, 55, 88}}},
    };
    for (const auto& c : cases)
    {
        // A new sequencer for each case, so no notes carry over from the last.
        Sequencer s;
        for (int at = 0; at < 1200; at += 400)
            s.process(base, at * b120, b120, 400, true);
        // Without a sounding note the cases that expect no events would pass for the wrong reason.
        ASSERT_TRUE(s.isSounding(48));
        auto changed = base;
        c.change(changed);
        s.melodyChanged();
        // 1000 samples reach the shortened gate's end at 600 but stop at 2200, well before step 1
        // at 6000.
        s.process(changed, 1200 * b120, b120, 1000, true);
        EXPECT_EQ(eventsOf(s), c.expected) << c.what;
    }

    // A note the change added under the position starts at once.
    auto withRest = base;
    withRest.steps[0].rest = true;
    Sequencer s;
    for (int at = 0; at < 1200; at += 400)
        s.process(withRest, at * b120, b120, 400, true);
    ASSERT_EQ(soundingCount(s), 0);
    s.melodyChanged();
    s.process(base, 1200 * b120, b120, 400, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 88}}));
}

// Step 5 is not sounding, so the change alone would send nothing, as the first case above shows.
// The off and on of note 48 therefore come from the reset, which must still act when a melody
// change is pending too.
TEST(Sequencer, AJumpOrAStartWinsOverAMelodyChange)
{
    const auto base = plainSixteen(95);
    Sequencer s;
    s.process(base, 0.0, b120, 1200, true);
    auto other = base;
    other.steps[5].degree = 2;
    s.melodyChanged();
    s.requestReset(); // e.g. the host started at the same block
    s.process(other, 1200 * b120, b120, 400, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}, {0, 48, 88}}));
}
