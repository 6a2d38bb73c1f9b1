#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
