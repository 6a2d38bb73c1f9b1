/*
 * Exercises the undo and redo stacks directly, telling melodies apart by seed. A checkpoint or a
 * replaced melody goes onto the undo stack and empties redo, while undo and redo swap the caller's
 * melody with the newest entry of their stack. Only checkpoint trims.
 */
#include "session/edit_history.h"
#include "session/history_entries.h"

#include <gtest/gtest.h>

TEST(EditHistory, CheckpointsAreCappedAtOneHundredAndClearRedo)
{
    velto::EditHistory h;
    tavr::Melody m;
    for (uint32_t i = 1; i <= 3; ++i)
    {
        m.seed = 1000 + i;
        h.checkpoint(m);
    }
    // Fills redo, so the first checkpoint below has something to clear.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(h.undo(m));
    ASSERT_EQ(h.redoCount(), 3u);
    for (uint32_t i = 1; i <= 101; ++i)
    {
        m.seed = i;
        h.checkpoint(m);
        EXPECT_EQ(h.redoCount(), 0u);
    }
    // Seeds 1 to 101 went in and seed 1 fell out, leaving 101 newest and 2 oldest.
    ASSERT_EQ(h.undoCount(), 100u);
    const auto entries = session_test::undoEntries(h);
    EXPECT_EQ(entries.back().seed, 2u);
    EXPECT_EQ(entries.front().seed, 101u);
    EXPECT_EQ(h.lastUndo().seed, 101u);

    // Undo and redo move entries without any limit; an empty source does nothing.
    tavr::Melody working;
    working.seed = 500;
    EXPECT_FALSE(h.redo(working));
    EXPECT_EQ(working.seed, 500u);
    EXPECT_EQ(h.undoCount(), 100u);
    EXPECT_TRUE(h.undo(working));
    EXPECT_EQ(working.seed, 101u);
    EXPECT_EQ(session_test::redoEntries(h).front().seed, 500u);
}

TEST(EditHistory, AReplacedMelodyIsKeptPastTheLimitAndClearEmptiesBothStacks)
{
    velto::EditHistory h;
    tavr::Melody m;
    for (size_t i = 0; i < velto::EditHistory::maxUndo; ++i)
        h.checkpoint(m);
    tavr::Melody working;
    // Leaves 99 undo entries and one redo entry, so the first replaced() reaches exactly 100.
    ASSERT_TRUE(h.undo(working));
    m.seed = 77;
    h.replaced(m);
    EXPECT_EQ(h.undoCount(), velto::EditHistory::maxUndo);
    EXPECT_EQ(h.redoCount(), 0u);
    h.replaced(m);
    EXPECT_EQ(h.undoCount(), velto::EditHistory::maxUndo + 1);
    EXPECT_EQ(h.lastUndo().seed, 77u);
    // The next checkpoint drops one entry only.
    h.checkpoint(m);
    EXPECT_EQ(h.undoCount(), velto::EditHistory::maxUndo + 1);

    // Puts an entry on redo, so clear() has both stacks to empty.
    ASSERT_TRUE(h.undo(working));
    h.clear();
    EXPECT_EQ(h.undoCount(), 0u);
    EXPECT_EQ(h.redoCount(), 0u);
}
