#include "sequencer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

using namespace sequencer_rig;

namespace
{
// Every event of `cycles` cycles played from beat 0 in spans of the given sizes, at absolute samples.
Events playedInSpans(const tavr::Melody& m, int cycles, const std::vector<int>& spans)
{
    Sequencer s;
    Events out;
    const int64_t total = static_cast<int64_t>(cycles) * m.length * 6000;
    int64_t at = 0;
    for (size_t k = 0; at < total; ++k)
    {
        const int n = static_cast<int>(std::min<int64_t>(spans[k % spans.size()], total - at));
        s.process(m, static_cast<double>(at) * b120, b120, n, true);
        for (Event e : eventsOf(s))
        {
            e.sample += static_cast<int32_t>(at);
            out.push_back(e);
        }
        at += n;
    }
    return out;
}
} // namespace

TEST(SequencerController, EachValueIsSentOnceAtItsStepsOnsetSampleBeforeItsNotes)
{
    tavr::Melody m = plainSixteen(95);
    m.swing = 30; // odd steps start 0.075 beat = 1800 samples late
    m.ccNumber = 71;
    m.steps[0].cc = 0; // the value 0 is sent like any other
    m.steps[3].cc = 100;
    m.steps[3].ratchet = 4;
    m.steps[6].cc = 5;
    m.steps[6].rest = true; // a rest sends nothing
    m.steps[15].cc = 127;
    m.steps[15].ratchet = 3;
    struct Sent
    {
        int step;
        int value;
    };
    const Sent sent[] = {{0, 0}, {3, 100}, {15, 127}};
    for (const auto& spans : {std::vector<int>{512}, std::vector<int>{1, 7000, 333, 1800}})
    {
        const Events all = playedInSpans(m, 3, spans);
        Events controllers;
        std::copy_if(all.begin(), all.end(), std::back_inserter(controllers),
                     [](const Event& e) { return e.controller; });
        Events expected;
        for (int k = 0; k < 3; ++k)
            for (const auto& c : sent)
            {
                const double onset = k * 4.0 + tavr::stepOnset(m, c.step);
                expected.push_back({static_cast<int32_t>(std::llround(onset * 24000.0)), 71, c.value, true});
            }
        EXPECT_EQ(controllers, expected) << spans.size() << " span sizes";
        // At its sample the value comes after the note-off before it and before the step's note-on.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].controller)
            {
                ASSERT_LT(i + 1, all.size());
                EXPECT_EQ(all[i + 1].sample, all[i].sample);
                EXPECT_GT(all[i + 1].velocity, 0);
                EXPECT_FALSE(all[i + 1].controller);
                for (size_t j = 0; j < i; ++j)
                    if (all[j].sample == all[i].sample)
                        EXPECT_EQ(all[j].velocity, 0);
            }
    }
}

TEST(SequencerController, AJumpIntoAStepDoesNotSendItsValueLate)
{
    tavr::Melody m = plainSixteen();
    m.steps[0].cc = 90;
    Sequencer s;
    s.process(m, 0.1, b120, 512, true); // inside step 0: its note starts, its value was due before
    ASSERT_EQ(s.eventCount(), 1);
    EXPECT_FALSE(s.event(0).controller);
    s.process(m, 4.0, b120, 512, true); // a jump onto the next cycle's onset sends it
    const Events events = eventsOf(s);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const Event& e)
                            { return e.controller && e.sample == 0 && e.velocity == 90; }));
}
