// X events that the framework's connection reads during a round trip of its own wait in Xlib's
// queue, where the framework's socket handler never looks, until something wakes the socket: the
// wake at every frame hands them over.
#include "workarounds/x_event_wake.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

#include "support/x_windows.h" // after the test framework, whose names Xlib's macros would clash with

namespace
{
// A window frame of the test's own that records a close request.
struct Frame : juce::DocumentWindow
{
    Frame() : juce::DocumentWindow("Close request", juce::Colours::black, 0)
    {
        content.setSize(200, 120);
        setContentNonOwned(&content, true);
        addToDesktop();
        setVisible(true);
    }
    ~Frame() override { clearContentComponent(); }
    void closeButtonPressed() override { closed = true; }
    juce::Component content;
    bool closed = false;
};

// Another client asks the window to close, as a desktop does, and the framework's connection
// takes the request in while it waits for the answer to a question of its own (where the
// pointer is, as a tooltip asks several times a second), before its socket handler sees it.
void askToCloseDuringARoundTrip(Frame& frame)
{
    ::Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    velto_test::askToClose(other, reinterpret_cast<::Window>(frame.getPeer()->getNativeHandle()));
    XCloseDisplay(other);
    juce::Desktop::getMousePosition();
}

// Runs the message loop once (the framework's loop cannot run again in the same program): the
// request after a second, when the window is mapped, painted and idle, with the window woken at
// every frame from then on; then until it is closed or five seconds have passed.
class Script : private juce::Timer
{
  public:
    explicit Script(Frame& f) : frame(f)
    {
        started = juce::Time::getMillisecondCounter();
        startTimer(50);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

  private:
    void timerCallback() override
    {
        const auto elapsed = static_cast<int>(juce::Time::getMillisecondCounter() - started);
        if (wake == nullptr && elapsed >= 1000)
        {
            askToCloseDuringARoundTrip(frame);
            wake = std::make_unique<velto::XEventWake>(frame);
        }
        else if (wake != nullptr && (frame.closed || elapsed > 6000))
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }
    Frame& frame;
    std::unique_ptr<velto::XEventWake> wake;
    juce::uint32 started = 0;
};
} // namespace

TEST(XEventWake, ACloseRequestLeftInXlibsQueueReachesAWindowThatIsWoken)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
    Frame frame;
    ASSERT_NE(frame.getPeer(), nullptr);
    const Script script(frame);
    EXPECT_TRUE(frame.closed);
}
