// Commands through the session: the change, its undo step, the hand-over to playback and what
// the listeners hear.

#include "model/commands.h"
#include "model/transforms.h"
#include "session_fixture.h"

using session_test::nudgeDensity;
using session_test::SessionTest;

namespace
{
const char* const lockedRangeNotice = "Unlock out-of-range steps before reducing range or changing scale.";
const char* const rejectedNotice =
    "Change rejected: unlock out-of-range notes first. Previous phrase preserved.";
} // namespace

TEST_F(SessionTest, ACommandPlaysIsHeardAndUndoAndRedoRestoreItExactly)
{
    const auto before = working();
    ASSERT_TRUE(session.apply(tavr::generate));
    const auto generated = working();
    EXPECT_EQ(generated.seed, before.seed + 1);
    EXPECT_EQ(exchange.melody(), generated);
    EXPECT_EQ(heard.changes, 1);
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().lastUndo(), before);

    session.undo();
    EXPECT_EQ(working(), before);
    EXPECT_EQ(exchange.melody(), before);
    EXPECT_EQ(history().redoCount(), 1u);
    session.redo();
    EXPECT_EQ(working(), generated); // seed included
    EXPECT_EQ(exchange.melody(), generated);
    EXPECT_EQ(heard.changes, 3);
    EXPECT_TRUE(heard.notices.empty());
}

TEST_F(SessionTest, OneHundredAndOneCommandsLeaveOneHundredUndoSteps)
{
    const auto first = working();
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(session.apply(nudgeDensity));
    EXPECT_EQ(history().undoCount(), 100u);
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_GT(history().undoCount(), 0u) << i;
        session.undo();
    }
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_NE(working(), first); // the first melody is gone
    EXPECT_EQ(working().density, first.density + 1);
    EXPECT_EQ(exchange.melody(), working());
}

TEST_F(SessionTest, UndoOrRedoWithNothingToTakeBackDoesNothing)
{
    const int32_t version = exchange.version();
    session.undo();
    session.redo();
    EXPECT_EQ(heard.changes, 0);
    EXPECT_EQ(exchange.version(), version);
    EXPECT_EQ(working(), exchange.melody());
}

TEST_F(SessionTest, UndoTwiceThenACommandEmptiesRedo)
{
    session.apply(nudgeDensity);
    session.apply(nudgeDensity);
    session.undo();
    session.undo();
    ASSERT_EQ(history().redoCount(), 2u);
    session.apply(tavr::generate);
    EXPECT_EQ(history().redoCount(), 0u);
    EXPECT_EQ(history().undoCount(), 1u);
}

// A setting records only a change; GENERATE or a press in the roll records its step before it
// is known to change anything.
TEST_F(SessionTest, AnUnchangedMelodyIsRecordedOnlyWhenTheCommandAlwaysRecords)
{
    const auto same = [](tavr::Melody&) {};
    EXPECT_FALSE(session.apply(same, velto::EditingSession::Record::ifChanged));
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(heard.changes, 0);

    EXPECT_TRUE(session.apply(same));
    ASSERT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().lastUndo(), working());
}

namespace
{
struct Narrowing
{
    const char* what;
    void (*change)(tavr::Melody&);
    int lowered; // the unlocked step's degree after it
};
// "Natural minor" at 3 octaves, a step at degree 20: 1 octave lowers it to 6, "Minor
// pentatonic" at the same range to 14.
const Narrowing narrowings[] = {
    {"one octave", [](tavr::Melody& m) { m.range = 1; }, 6},
    {"minor pentatonic", [](tavr::Melody& m) { m.scale = 10; }, 14},
};

tavr::Melody wideMinor()
{
    tavr::Melody m = tavr::initialMelody();
    m.scale = 0;
    m.range = 3;
    m.length = 16;
    m.steps[3].degree = 20;
    return m;
}
} // namespace

TEST_F(SessionTest, NarrowingLowersUnlockedStepsAndPlaysTheResult)
{
    for (const auto& c : narrowings)
    {
        SCOPED_TRACE(c.what);
        use(wideMinor());
        ASSERT_TRUE(session.apply(c.change, velto::EditingSession::Record::ifChanged));
        EXPECT_EQ(working().steps[3].degree, c.lowered);
        EXPECT_EQ(exchange.melody(), working());
        EXPECT_EQ(history().undoCount(), 1u);
    }
}

// A locked step above the new top refuses the change, also a dormant one that does not play.
TEST_F(SessionTest, NarrowingPastALockedStepIsRefusedWithANoticeAndRecordsNothing)
{
    for (const auto& c : narrowings)
        for (const size_t index : {size_t{3}, size_t{40}})
        {
            SCOPED_TRACE(testing::Message() << c.what << " step " << index);
            auto locked = wideMinor();
            locked.steps[index].degree = 20;
            locked.steps[index].locked = true;
            use(locked);
            EXPECT_FALSE(session.apply(c.change, velto::EditingSession::Record::ifChanged));
            EXPECT_EQ(heard.notices, std::vector<juce::String>{lockedRangeNotice});
            EXPECT_EQ(heard.changes, 1); // the window puts its controls back
            EXPECT_EQ(working(), locked);
            EXPECT_EQ(exchange.melody(), locked);
            EXPECT_EQ(history().undoCount(), 0u);
        }
}

TEST_F(SessionTest, ARefusedMelodyPutsThePlayingMelodyBackAndSaysSo)
{
    const auto before = exchange.melody();
    // No command produces this; playback must refuse it.
    session.apply([](tavr::Melody& m) { m.seed = 0; });
    EXPECT_EQ(working(), before);
    EXPECT_EQ(exchange.melody(), before);
    EXPECT_EQ(heard.notices, std::vector<juce::String>{rejectedNotice});
    EXPECT_EQ(history().undoCount(), 1u);
}

TEST_F(SessionTest, WithEveryLiveStepLockedCommandsChangeOnlyTheSeedYetRecordUndo)
{
    auto m = working();
    for (int i = 0; i < m.length; ++i)
        m.steps[static_cast<size_t>(i)].locked = true;
    use(m);
    const std::pair<const char*, void (*)(tavr::Melody&)> commands[] = {
        {"generate", tavr::generate},
        {"reverse", [](tavr::Melody& x) { tavr::transformSteps(x, tavr::Transform::reverse); }},
        {"degree up", [](tavr::Melody& x) { tavr::transformSteps(x, tavr::Transform::degreeUp); }}};
    size_t entries = 0;
    for (const auto& [name, command] : commands)
    {
        SCOPED_TRACE(name);
        session.apply(command);
        auto expected = m;
        expected.seed = m.seed + 1; // only GENERATE moves the seed
        EXPECT_EQ(working(), expected);
        EXPECT_EQ(history().undoCount(), ++entries);
    }
}

TEST_F(SessionTest, TheListenersHearNoticesAndAListenerRemovedHearsNothing)
{
    session.notice("hello");
    EXPECT_EQ(heard.notices, std::vector<juce::String>{"hello"});
    session.removeListener(&heard);
    session.apply(nudgeDensity);
    session.notice("again");
    EXPECT_EQ(heard.changes, 0);
    EXPECT_EQ(heard.notices.size(), 1u);
    session.addListener(&heard); // the fixture removes it
}

// Regression: a starting point narrows the range to 2 octaves; unlocked dormant steps above the
// new top were left there, so playback refused the result and the window blamed locks.
TEST_F(SessionTest, ACommandThatNarrowsTheRangeLowersDormantStepsToo)
{
    auto wide = working();
    wide.scale = 0; // seven degrees
    wide.range = 3;
    wide.length = 16; // steps 16..63 dormant
    for (auto& s : wide.steps)
        s.degree = 20;
    use(wide);

    ASSERT_TRUE(session.apply([](tavr::Melody& m) { tavr::applyStartingPoint(m, 3); }));
    EXPECT_EQ(working().range, 2);
    EXPECT_EQ(working().steps[40].degree, 13);
    EXPECT_EQ(exchange.melody(), working());
    EXPECT_TRUE(heard.notices.empty());
}
