#include "plugin/standalone_keeper.h"

#include <gtest/gtest.h>

using velto::SaveSchedule;

TEST(SaveSchedule, WritesOnceTheStateHoldsStillAndAtTheLatestASecondAfterTheFirstChange)
{
    SaveSchedule schedule("A");
    EXPECT_FALSE(schedule.due("A", 0.0)); // as written
    EXPECT_FALSE(schedule.due("", 50.0)); // no processor at this moment

    // One edit: written once it has held still for the quiet time.
    EXPECT_FALSE(schedule.due("B", 100.0));
    EXPECT_FALSE(schedule.due("B", 100.0 + SaveSchedule::quietMs - 1.0));
    EXPECT_TRUE(schedule.pending()); // the keeper polls quickly meanwhile
    EXPECT_TRUE(schedule.due("B", 100.0 + SaveSchedule::quietMs));
    schedule.written("B");
    EXPECT_FALSE(schedule.pending());
    EXPECT_FALSE(schedule.due("B", 1000.0));

    // Changes that never rest (a drag): written a second after the first of them all the same,
    // counting the idle poll that may have seen the first one late.
    EXPECT_EQ(SaveSchedule::latestMs + SaveSchedule::idlePollMs, 1000.0);
    double t = 2000.0;
    int n = 0;
    for (; n < 100; ++n, t += 50.0)
        if (schedule.due(juce::String(n), t))
            break;
    EXPECT_EQ(t, 2000.0 + SaveSchedule::latestMs);
    schedule.written(juce::String(n));

    // Changed and changed back before it was written: nothing to write.
    EXPECT_FALSE(schedule.due("C", 5000.0));
    EXPECT_FALSE(schedule.due(juce::String(n), 5100.0));
    EXPECT_FALSE(schedule.due(juce::String(n), 9000.0));
}
