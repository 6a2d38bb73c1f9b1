// A melody from outside the window, a restored host project: it plays and starts the history
// afresh, on the message thread at once, from a host's own thread at the next message.

#include "session_fixture.h"
#include "support/test_melodies.h"

#include <thread>

namespace juce
{
// The framework's one step of its message loop (what its plug-in message threads run).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

using session_test::nudgeDensity;
using session_test::SessionTest;

namespace
{
class Restore : public SessionTest
{
  protected:
    // Undo and redo steps to lose.
    void makeHistory()
    {
        session.apply(nudgeDensity);
        session.apply(nudgeDensity);
        session.undo();
        ASSERT_GT(history().undoCount(), 0u);
        ASSERT_GT(history().redoCount(), 0u);
        heard = {};
    }
    tavr::Melody outside() const
    {
        auto m = working();
        m.steps[50].degree = 7; // a dormant step only
        return m;
    }
};

// A test's own message thread: this thread, with the framework's message queue, dispatched by
// hand.
class OnAHostThread : public Restore
{
  protected:
    OnAHostThread() { juce::MessageManager::getInstance(); }
    ~OnAHostThread() override { juce::MessageManager::deleteInstance(); }

    void restoreOnAnotherThread(const tavr::Melody& m)
    {
        std::thread host([&] { ASSERT_TRUE(session.restore(m)); });
        host.join();
    }
    // Every message posted so far.
    static void dispatchMessages()
    {
        for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }
};
} // namespace

TEST_F(Restore, ARestoredMelodyPlaysAndStartsTheHistoryAfresh)
{
    makeHistory();
    const auto m = outside();
    ASSERT_TRUE(session.restore(m));
    EXPECT_EQ(working(), m);
    EXPECT_EQ(exchange.melody(), m);
    EXPECT_EQ(session.playing(), m);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(history().redoCount(), 0u);
    EXPECT_EQ(heard.changes, 1);
}

TEST_F(Restore, RestoringTheWorkingMelodyKeepsTheHistory)
{
    makeHistory();
    const size_t undo = history().undoCount();
    ASSERT_TRUE(session.restore(working()));
    EXPECT_EQ(history().undoCount(), undo);
    EXPECT_EQ(history().redoCount(), 1u);
    EXPECT_EQ(heard.changes, 0);
}

TEST_F(Restore, AnInvalidMelodyIsRefusedAndChangesNothing)
{
    makeHistory();
    const auto kept = working();
    const int32_t version = exchange.version();
    auto invalid = outside();
    invalid.seed = 0;
    EXPECT_FALSE(session.restore(invalid));
    EXPECT_EQ(working(), kept);
    EXPECT_EQ(exchange.version(), version);
    EXPECT_EQ(session.playing(), kept);
    EXPECT_EQ(history().redoCount(), 1u);
    EXPECT_EQ(heard.changes, 0);
}

// A drag goes on with the melody it began with; the restored one takes over when it ends.
TEST_F(Restore, AMelodyRestoredDuringAGestureBecomesTheWorkingOneWhenItEnds)
{
    makeHistory();
    session.beginGesture();
    session.apply(nudgeDensity);
    const auto dragged = working();
    const auto m = outside();
    ASSERT_TRUE(session.restore(m));
    EXPECT_EQ(working(), dragged);
    EXPECT_EQ(session.playing(), m); // what a host saving now would store
    session.apply(nudgeDensity);
    EXPECT_GT(history().undoCount(), 0u);

    session.endGesture();
    EXPECT_EQ(working(), m);
    EXPECT_EQ(exchange.melody(), m);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(history().redoCount(), 0u);
}

TEST_F(OnAHostThread, AMelodyRestoredThereIsPlayedAndSavedAtOnceAndEditedOnTheMessageThread)
{
    makeHistory();
    const auto kept = working();
    restoreOnAnotherThread(test_melodies::rich());
    // Playback and a save have it at once; the working melody waits for the message thread.
    EXPECT_EQ(exchange.melody(), test_melodies::rich());
    EXPECT_EQ(session.playing(), test_melodies::rich());
    EXPECT_EQ(working(), kept);
    EXPECT_EQ(heard.changes, 0);

    dispatchMessages();
    EXPECT_EQ(working(), test_melodies::rich());
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(history().redoCount(), 0u);
    EXPECT_EQ(heard.changes, 1);
}

// A command between the restore and its message plays, until the restored melody (which the
// host asked for) takes over again.
TEST_F(OnAHostThread, ACommandBeforeTheRestoredMelodyArrivesGivesWayToIt)
{
    restoreOnAnotherThread(test_melodies::rich());
    session.apply(nudgeDensity);
    EXPECT_NE(exchange.melody(), test_melodies::rich());
    EXPECT_EQ(session.playing(), test_melodies::rich());

    dispatchMessages();
    EXPECT_EQ(working(), test_melodies::rich());
    EXPECT_EQ(exchange.melody(), test_melodies::rich());
    EXPECT_EQ(history().undoCount(), 0u);
}

TEST_F(OnAHostThread, TheLastOfTwoRestoresWins)
{
    auto first = test_melodies::rich();
    first.seed = 99;
    restoreOnAnotherThread(first);
    restoreOnAnotherThread(test_melodies::rich());
    EXPECT_EQ(session.playing(), test_melodies::rich());
    dispatchMessages();
    EXPECT_EQ(working(), test_melodies::rich());
    EXPECT_EQ(heard.changes, 1);
}
