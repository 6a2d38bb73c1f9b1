// Tooltips exist only while the pointer is over the window: the framework's tooltip window asks
// the display where the pointer is several times a second for as long as it exists.
#include "editor_fixture.h"

#include "support/x_windows.h" // after the framework and the test framework, like Xlib itself

using editor_test::EditorTest;

namespace
{
int tooltipWindows(juce::Component& window)
{
    int n = 0;
    for (auto* child : window.getChildren())
        n += dynamic_cast<juce::TooltipWindow*>(child) != nullptr ? 1 : 0;
    return n;
}
} // namespace

TEST_F(EditorTest, TooltipsExistOnlyWhileThePointerIsOverTheWindow)
{
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
    EXPECT_EQ(tooltipWindows(*editor), 0);
    editor->setTopLeftPosition(100, 100);
    editor->addToDesktop(0);
    editor->setVisible(true);
    const auto pointerTo = [x](int px, int py)
    {
        XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, px, py);
        XSync(x, False);
    };
    const auto move = editor_test::mouseAt(editor->phraseRoll(), {600.0f, 500.0f}, {});

    // The move the framework makes up when a window is mapped away from the pointer.
    pointerTo(10, 10);
    editor->mouseMove(move);
    EXPECT_EQ(tooltipWindows(*editor), 0);
    pointerTo(300, 300);
    editor->mouseMove(move);
    ASSERT_EQ(tooltipWindows(*editor), 1);
    editor->mouseMove(move); // on, over another part of the window
    EXPECT_EQ(tooltipWindows(*editor), 1);
    // The framework's pointer has left the window (it has seen no pointer over it in this test).
    editor->mouseExit(move);
    EXPECT_EQ(tooltipWindows(*editor), 0);

    // Shown by a move while the window was being placed, they go at the next poll.
    editor->mouseMove(move);
    ASSERT_EQ(tooltipWindows(*editor), 1);
    editor->timerCallback();
    EXPECT_EQ(tooltipWindows(*editor), 1);
    pointerTo(10, 10);
    editor->timerCallback();
    EXPECT_EQ(tooltipWindows(*editor), 0);

    editor->removeFromDesktop();
    XCloseDisplay(x);
}
