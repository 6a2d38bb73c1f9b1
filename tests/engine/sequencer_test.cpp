#include "sequencer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace sequencer_rig;

TEST(Sequencer, WorkedExampleAt120BpmAnd48kHz)
{
    Sequencer s;
    const auto m = plainSixteen();
    s.process(m, 0.0, b120, 512, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 88}}));

    // Contiguous spans: the note-off at beat 0.125 is sample 3000, inside the sixth span.
    for (int span = 1; span < 5; ++span)
    {
        s.process(m, span * 512 * b120, b120, 512, true);
        EXPECT_EQ(s.eventCount(), 0) << "span " << span;
    }
    s.process(m, 5 * 512 * b120, b120, 512, true);
    EXPECT_EQ(eventsOf(s), (Events{{3000 - 5 * 512, 48, 0}}));
}

TEST(Sequencer, CatchUpStartsOnlyNotesThatShouldBeSounding)
{
    const auto m = plainSixteen();
    struct Case
    {
        double start;
        Events expected;
    };
    const std::vector<Case> cases{
        {0.1, {{0, 48, 88}}},  // inside the first note
        {0.2, {}},             // after its end at 0.125, before the next at 0.25
        {3.8, {{0, 48, 88}}},  // inside the last note of the phrase
        {4.1, {{0, 48, 88}}},  // the second cycle
        {-0.9, {{0, 48, 88}}}, // before the timeline's zero the phrase still loops
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        s.process(m, c.start, b120, 512, true);
        EXPECT_EQ(eventsOf(s), c.expected) << "start " << c.start;
    }
}

TEST(Sequencer, SpansWithinTheHostsClockResolutionContinueAndOthersJump)
{
    const auto m = plainSixteen();
    const Events none{};
    const Events restart{{0, 48, 0}, {0, 48, 88}};
    constexpr double tick = 1.0 / 1920.0; // Ardour's clock
    struct Case
    {
        const char* what;
        double offset; // from where the previous span ended, in beats
        double slack;
        Events expected;
    };
    const std::vector<Case> cases{
        {"exact", 0.0, 0.0, none},
        {"one tick late", tick, 0.0, none},
        {"two ticks early", -2.0 * tick, 0.0, none},
        {"the tolerance", velto::continuityTolerance, 0.0, none},
        {"beyond the tolerance", 1.5 * velto::continuityTolerance, 0.0, restart},
        {"beyond the tolerance, within the slack", 1.5 * velto::continuityTolerance, 0.01, none},
        {"a sixteenth, beyond the slack", 0.25, 0.01, restart},
        {"a block back", -512 * b120, 0.0, restart},
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        s.process(m, 0.0, b120, 512, true);
        ASSERT_TRUE(s.isSounding(48));
        s.process(m, 512 * b120 + c.offset, b120, 512, true, c.slack);
        EXPECT_EQ(eventsOf(s), c.expected) << c.what;
    }
}

TEST(Sequencer, NoteOffPrecedesNoteOnAtTheSameSample)
{
    // A slide into the same pitch ends exactly where the repeated note starts: sample 6000.
    auto m = plainSixteen();
    for (auto& step : m.steps)
        step.slide = true;
    Sequencer s;
    s.process(m, 0.0, b120, 6100, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 88}, {6000, 48, 0}, {6000, 48, 88}}));
    EXPECT_TRUE(s.isSounding(48));
}

TEST(Sequencer, StopReleasesExactlyTheSoundingNotesOnce)
{
    auto m = plainSixteen();
    m.harmony = 4; // diatonic triads: 48, 51, 55
    Sequencer s;
    s.process(m, 0.0, b120, 512, true);
    ASSERT_EQ(s.eventCount(), 3);

    s.process(m, 512 * b120, b120, 512, false);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}, {0, 51, 0}, {0, 55, 0}}));
    EXPECT_EQ(soundingCount(s), 0);

    s.process(m, 1024 * b120, b120, 512, false);
    EXPECT_EQ(s.eventCount(), 0);
}

TEST(Sequencer, ResetAtANotesEndGivesOneNoteOff)
{
    const auto m = plainSixteen();
    Sequencer s;
    // Play up to sample 3000, where the first note ends.
    int at = 0;
    for (const int n : {512, 512, 512, 512, 512, 440})
    {
        s.process(m, at * b120, b120, n, true);
        at += n;
    }
    ASSERT_TRUE(s.isSounding(48));

    s.requestReset();
    s.process(m, 3000 * b120, b120, 512, true);
    EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}}));
    EXPECT_FALSE(s.isSounding(48));
}

TEST(Sequencer, NothingPlaysForBadInputButHangingNotesAreReleased)
{
    const auto m = plainSixteen();
    auto invalid = m;
    invalid.seed = 0;
    struct Case
    {
        const char* what;
        tavr::Melody melody;
        double beatsPerSample;
        int samples;
    };
    const std::vector<Case> cases{
        {"invalid melody", invalid, b120, 512},
        {"zero tempo", m, 0.0, 512},
        {"negative tempo", m, -b120, 512},
        {"empty span", m, b120, 0},
    };
    for (const auto& c : cases)
    {
        Sequencer s;
        s.process(m, 0.0, b120, 512, true);
        ASSERT_TRUE(s.isSounding(48));
        s.requestReset();
        s.process(c.melody, 0.0, c.beatsPerSample, c.samples, true);
        EXPECT_EQ(eventsOf(s), (Events{{0, 48, 0}})) << c.what;

        s.process(c.melody, 0.0, c.beatsPerSample, c.samples, true);
        EXPECT_EQ(s.eventCount(), 0) << c.what;
    }
}

TEST(Sequencer, SurplusEventsAreDroppedWithoutHangingNotes)
{
    // At a tenth of a beat per sample one span covers twelve phrase cycles, more notes than the
    // event array holds; the surplus goes, and whatever note-on is delivered keeps its note-off.
    auto m = plainSixteen();
    m.harmony = 5; // four voices per step
    Sequencer s;
    s.process(m, 0.0, 0.1, 512, true);
    EXPECT_EQ(s.eventCount(), Sequencer::maxEvents);
    EXPECT_EQ(soundingCount(s), 0);
    s.process(m, 51.2, 0.1, 512, false);
    EXPECT_EQ(s.eventCount(), 0);
}
