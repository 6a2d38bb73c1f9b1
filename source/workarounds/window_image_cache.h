#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pins: JUCE 7.0.5 from Debian, its software renderer.
//
// Without it: a window repaints every component under a changed area, and the framework's
// renderer gives the last pixel inside a clip's right edge a coverage one step short of full,
// so painting only a changed strip leaves a shade where a shape crosses the strip's edge, and
// copying a whole picture for a small strip walks every row of the window. The picture below
// repaints with a margin whose old pixels it keeps, and copies only the asked area.
//
// No longer needed (its margin) when the framework's renderer covers a clip's edge in full:
// the check in tests/workarounds/window_image_cache_test.cpp that a clipped paint differs
// there then fails. The editor's repaint tests show that the screen matches a full paint.

namespace velto
{

// The last painted picture of a window, controls included, kept between repaints. A repaint of
// part of the window paints only that part again, into the picture, and then copies the asked
// area onto the screen; a host that repaints everything gets a copy. The picture is in the
// screen's pixels, so a copy looks exactly as painting the window directly would.
class WindowImageCache : public juce::CachedComponentImage
{
  public:
    explicit WindowImageCache(juce::Component& window);

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

  private:
    // Paints one stale area of the picture, in its pixels, again.
    void repaintPixels(juce::Rectangle<int> area);

    juce::Component& window;
    juce::Image image;
    float imageScale = 0.0f;
    juce::RectangleList<int> stale;
};

} // namespace velto
