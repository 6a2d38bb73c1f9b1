// An opened phrase through the session: it plays, and one UNDO returns to the phrase before.

#include "session_fixture.h"
#include "support/test_melodies.h"

using session_test::nudgeDensity;
using session_test::SessionTest;

namespace
{
// Adds to the session fixture a history with entries on both sides, so a test can see whether
// replace() touches undo, redo or both.
class Replace : public SessionTest
{
  protected:
    // History in both directions: two edits, one of them undone.
    void editTwiceUndoOnce()
    {
        session.apply(nudgeDensity);
        session.apply(nudgeDensity);
        session.undo();
        // One undo entry remains as well.
        ASSERT_EQ(history().redoCount(), 1u);
    }
};
} // namespace

TEST_F(Replace, AnOpenedPhrasePlaysAndOneUndoReturnsToTheOneBefore)
{
    editTwiceUndoOnce();
    const auto before = working();
    // Forgets the three changes heard during setup, so the count below belongs to replace() alone.
    heard = {};
    ASSERT_TRUE(session.replace(test_melodies::rich()));
    EXPECT_EQ(working(), test_melodies::rich());
    EXPECT_EQ(exchange.melody(), test_melodies::rich());
    EXPECT_EQ(heard.changes, 1);
    // The remaining edit plus the phrase just replaced; the redo entry is dropped.
    ASSERT_EQ(history().undoCount(), 2u);
    EXPECT_EQ(history().lastUndo(), before);
    EXPECT_EQ(history().redoCount(), 0u);

    session.undo();
    EXPECT_EQ(working(), before);
    EXPECT_EQ(exchange.melody(), before);
}

TEST_F(Replace, AnOpenedPhraseDoesNotTrimAFullHistory)
{
    // Fills undo to exactly its limit, where one more entry would show any trimming.
    for (size_t i = 0; i < velto::EditHistory::maxUndo; ++i)
        session.apply(nudgeDensity);
    ASSERT_EQ(history().undoCount(), velto::EditHistory::maxUndo);
    ASSERT_TRUE(session.replace(test_melodies::rich()));
    EXPECT_EQ(history().undoCount(), velto::EditHistory::maxUndo + 1);
    // A later command still drops only the oldest entry.
    session.apply(nudgeDensity);
    // One entry in and one out: the count stays at 101 instead of falling back to 100.
    EXPECT_EQ(history().undoCount(), velto::EditHistory::maxUndo + 1);
}

TEST_F(Replace, AnInvalidPhraseChangesNothing)
{
    editTwiceUndoOnce();
    const auto kept = working();
    // The helpers undo and redo on a copy, so reading the entries leaves the session's history
    // alone.
    const auto undo = session_test::undoEntries(history());
    const auto redo = session_test::redoEntries(history());
    const int32_t version = exchange.version();
    heard = {};

    tavr::Melody tooHigh = test_melodies::rich();
    // A single step out of range is enough to refuse the whole phrase.
    tooHigh.steps[10].degree = 21;
    EXPECT_FALSE(session.replace(tooHigh));
    EXPECT_EQ(working(), kept);
    EXPECT_EQ(session_test::undoEntries(history()), undo);
    EXPECT_EQ(session_test::redoEntries(history()), redo);
    // An equal version shows that nothing was handed to playback, not even the same melody again.
    EXPECT_EQ(exchange.version(), version);
    EXPECT_EQ(heard.changes, 0);
}
