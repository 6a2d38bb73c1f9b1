// The window polls twenty times a second from a timer only while something moves, and four times
// a second on the display's frames otherwise.
#include "editor_fixture.h"

#include <functional>

using editor_test::EditorTest;
using velto::TransportRequest;

namespace
{
class IdlePoll : public EditorTest
{
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        prepare();
        head.reportsPosition = true;
        head.bpm = 128.0;
    }

    // A poll as the timer runs it, at whatever interval it runs.
    int pollAfter(double ms)
    {
        now += ms;
        editor->timerCallback();
        return editor->pollInterval();
    }

    juce::MouseEvent pointerEvent()
    {
        return editor_test::mouseAt(editor->phraseRoll(), {600.0f, 500.0f}, {});
    }

    static constexpr int moving = VeltoEditor::movingPollMs, idle = VeltoEditor::idlePollMs;
};
} // namespace

TEST_F(IdlePoll, AnOpenedWindowThatNothingMovesInPollsAtTheIdleRate)
{
    EXPECT_EQ(editor->pollInterval(), idle);
    EXPECT_EQ(pollAfter(idle), idle);
}

// What moves, and what ends it: the quick poll runs from the one to the other, and the idle
// poll that sees it start is the one that starts the quick poll.
TEST_F(IdlePoll, TheQuickPollRunsExactlyWhileSomethingMoves)
{
    struct Case
    {
        const char* what;
        std::function<void()> start, end;
        double lastsMs; // how long after the start it still moves without the end
    };
    auto& session = processor.session();
    const Case cases[] = {
        {"the host's transport, started while the window is idle",
         [this]
         {
             head.isPlaying = true;
             block();
         },
         [this]
         {
             head.isPlaying = false;
             block();
         },
         60000.0},
        {"local playback",
         [this]
         {
             processor.engine().requests().post(TransportRequest::play);
             block();
         },
         [this]
         {
             processor.engine().requests().post(TransportRequest::stop);
             block();
         },
         60000.0},
        {"a notice", [this] { editor->showNotice("Saved / loaded successfully"); }, [] {}, 5000.0},
        {"a slider drag or a stroke in the roll", [&session] { session.beginGesture(); },
         [&session] { session.endGesture(); }, 60000.0},
        {"a click in the window", [this] { editor->mouseDown(pointerEvent()); },
         [this] { editor->mouseUp(pointerEvent()); }, 0.0},
        {"a key", [this] { editor->keyPressed(juce::KeyPress(juce::KeyPress::rightKey)); }, [] {}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(pollAfter(10000.0), idle);
        c.start();
        EXPECT_EQ(pollAfter(0.0), moving);
        if (c.lastsMs > 0.0)
            EXPECT_EQ(pollAfter(c.lastsMs - 1.0), moving);
        c.end();
        // The moment after a touch, in which a request reaches playback, then the idle rate.
        EXPECT_EQ(pollAfter(1001.0), idle);
    }
}

// Idle, the window has no timer: the display's frames poll once the idle interval has passed.
TEST_F(IdlePoll, ATransportStartedByTheHostShowsAtTheFirstFrameOfTheNextIdlePoll)
{
    ASSERT_EQ(pollAfter(0.0), idle);
    auto& play = control<juce::TextButton>("transportPlay");
    head.isPlaying = true;
    block();
    now += idle - 1;
    editor->displayFrame();
    EXPECT_EQ(play.getButtonText(), "PLAY");
    now += 1;
    editor->displayFrame();
    EXPECT_EQ(play.getButtonText(), "STOP");
    EXPECT_EQ(control<juce::Label>("status").getText(), "Playing with your DAW");
    EXPECT_EQ(editor->pollInterval(), moving);

    // While the timer runs, the frames leave polling to it.
    head.isPlaying = false;
    block();
    now += 10 * idle;
    editor->displayFrame();
    EXPECT_EQ(play.getButtonText(), "STOP");
    editor->timerCallback();
    EXPECT_EQ(play.getButtonText(), "PLAY");
    EXPECT_EQ(editor->pollInterval(), idle);
}

TEST_F(IdlePoll, WithoutAnAudioDeviceWhatPlaybackLastPublishedMovesNothing)
{
    processor.engine().requests().post(TransportRequest::play);
    block();
    deviceOpen = false;
    openStandalone();
    EXPECT_EQ(pollAfter(idle), idle);
}

// Every text editor keeps the desktop asking the display where the pointer is, ten times a
// second: the window holds one only while SEED is typed in.
TEST_F(EditorTest, AnIdleWindowLeavesTheDesktopsPointerPollStopped)
{
    EXPECT_FALSE(velto_test::desktopPollsThePointer());
    auto& seed = control<juce::Label>("seed");
    seed.showEditor();
    EXPECT_TRUE(velto_test::desktopPollsThePointer());
    seed.hideEditor(false);
    EXPECT_FALSE(velto_test::desktopPollsThePointer());
}
