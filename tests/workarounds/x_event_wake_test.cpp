// X events that the framework's connection reads during a round trip of its own wait in Xlib's
// queue, where the framework's socket handler never looks, until something wakes the socket.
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
// request after a second, when the window is mapped, painted and idle; then a second in which
// nothing wakes the window; then up to five seconds in which the window is woken at every frame.
class Script : private juce::Timer
{
  public:
    explicit Script(Frame& f) : frame(f)
    {
        started = juce::Time::getMillisecondCounter();
        startTimer(50);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    bool closedUnwoken = false, closedWoken = false;

  private:
    void timerCallback() override
    {
        const auto elapsed = static_cast<int>(juce::Time::getMillisecondCounter() - started);
        if (!asked && elapsed >= 1000)
        {
            asked = true;
            askToCloseDuringARoundTrip(frame);
        }
        else if (asked && elapsed < 2000)
            closedUnwoken = frame.closed;
        else if (asked && !frame.closed && elapsed < 7000)
        {
            if (wake == nullptr)
                wake = std::make_unique<velto::XEventWake>(frame);
        }
        else if (asked)
        {
            closedWoken = frame.closed && !closedUnwoken;
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }
    Frame& frame;
    std::unique_ptr<velto::XEventWake> wake;
    bool asked = false;
    juce::uint32 started = 0;
};
} // namespace

// The second expectation is the framework fault the wake works around: when it fails, the
// framework reads Xlib's queue by itself and the wake can go.
TEST(XEventWake, ACloseRequestLeftInXlibsQueueWaitsThereUntilTheWindowIsWoken)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
    Frame frame;
    ASSERT_NE(frame.getPeer(), nullptr);
    const Script script(frame);
    EXPECT_TRUE(script.closedWoken) << "the request did not reach the window when woken";
    EXPECT_FALSE(script.closedUnwoken) << "the framework now takes events from Xlib's queue by itself";
}
