// X events that the framework's connection reads during a round trip of its own wait in Xlib's
// queue, where the framework's socket handler never looks; the window hands them over at every
// frame of its display, also while it polls nothing.
#include "editor_fixture.h"

#include "support/x_windows.h"

#include <functional>
#include <utility>

namespace
{
using editor_test::EditorTest;

// A window frame of the test's own around the editor, as the standalone application has one.
struct Frame : juce::DocumentWindow
{
    Frame() : juce::DocumentWindow("VELTO close request", juce::Colours::black, 0) {}
    void closeButtonPressed() override { closed = true; }
    bool closed = false;
};

// Runs the message loop: `first` after `settle` ms, then until `done` holds or 2 s have passed.
class Script : private juce::Timer
{
  public:
    Script(int settleMs, std::function<void()> firstStep, std::function<bool()> isDone)
        : settle(settleMs), first(std::move(firstStep)), done(std::move(isDone))
    {
        started = juce::Time::getMillisecondCounter();
        startTimer(10);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

  private:
    void timerCallback() override
    {
        const auto elapsed = static_cast<int>(juce::Time::getMillisecondCounter() - started);
        if (first != nullptr && elapsed >= settle)
            std::exchange(first, nullptr)();
        else if (first == nullptr && (done() || elapsed > settle + 2000))
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }
    int settle;
    std::function<void()> first;
    std::function<bool()> done;
    juce::uint32 started = 0;
};
} // namespace

TEST_F(EditorTest, ACloseRequestReadIntoXlibsQueueByARoundTripStillReachesTheWindow)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
    Frame frame;
    frame.setContentNonOwned(editor.get(), true);
    frame.addToDesktop();
    frame.setVisible(true);
    ASSERT_NE(frame.getPeer(), nullptr);
    ::Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const auto askToClose = [&]
    {
        // Another client asks the window to close, as a desktop does ...
        velto_test::askToClose(other, reinterpret_cast<::Window>(frame.getPeer()->getNativeHandle()));
        // ... and the framework's connection takes the request in while it waits for the answer
        // to a question of its own (where the pointer is, as the tooltip asks several times a
        // second), before its socket handler could see it.
        juce::Desktop::getMousePosition();
    };
    // Once the window is mapped, painted and idle.
    Script(300, askToClose, [&] { return frame.closed; });
    EXPECT_TRUE(frame.closed);
    frame.clearContentComponent();
    XCloseDisplay(other);
}
