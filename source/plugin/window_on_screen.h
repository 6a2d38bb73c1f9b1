#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// Where a window with these outer bounds goes so that it lies inside a display's user area:
// moved as little as possible. One larger than the area keeps its top left corner, and so its
// title bar, inside.
juce::Rectangle<int> keptInside(juce::Rectangle<int> window, juce::Rectangle<int> area);

// Keeps the standalone application's window on its display. Without a window manager to do it,
// a larger size from the size box, "Fit screen" or a corner drag would leave the window's
// bottom or right side off the screen: after each size change the window moves back inside its
// display's user area, and one that cannot fit there even so shrinks the editor it holds to the
// largest size that does.
class WindowOnScreen : private juce::ComponentListener
{
  public:
    explicit WindowOnScreen(juce::ResizableWindow& window);
    ~WindowOnScreen() override;

    WindowOnScreen(const WindowOnScreen&) = delete;
    WindowOnScreen& operator=(const WindowOnScreen&) = delete;

  private:
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    void place();

    juce::ResizableWindow& window;
    bool placing = false;
};

} // namespace velto
