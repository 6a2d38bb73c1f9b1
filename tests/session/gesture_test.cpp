// A slider drag or a stroke in the roll: one undo step, however many changes it makes.

#include "session_fixture.h"

using session_test::SessionTest;

TEST_F(SessionTest, AGestureIsOneUndoStepEvenWithoutMovement)
{
    session.apply([](tavr::Melody& m) { m.density = 50; });
    const size_t entries = history().undoCount();

    session.beginGesture();
    EXPECT_TRUE(session.inGesture());
    for (int v = 51; v <= 80; ++v)
        session.apply([v](tavr::Melody& m) { m.density = v; }, velto::EditingSession::Record::ifChanged);
    session.endGesture();
    EXPECT_FALSE(session.inGesture());
    EXPECT_EQ(history().undoCount(), entries + 1);
    EXPECT_EQ(history().lastUndo().density, 50);
    EXPECT_EQ(exchange.melody().density, 80); // every change played at once

    session.beginGesture();
    session.endGesture();
    ASSERT_EQ(history().undoCount(), entries + 2);
    EXPECT_EQ(history().lastUndo(), working());

    // One undo takes the whole drag back.
    session.undo();
    session.undo();
    EXPECT_EQ(working().density, 50);
    EXPECT_EQ(exchange.melody().density, 50);
}

TEST_F(SessionTest, AGestureEmptiesRedoWhenItBegins)
{
    session.apply(session_test::nudgeDensity);
    session.undo();
    ASSERT_EQ(history().redoCount(), 1u);
    session.beginGesture();
    EXPECT_EQ(history().redoCount(), 0u);
    session.endGesture();
}
