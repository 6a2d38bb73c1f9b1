#pragma once

// A window on screen as the framework's peer runs it, for a component in it as every host's
// wrapper holds an editor.

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto_test
{

// What the framework's window on screen does with repaints: it gathers the regions asked for
// and, at its next paint, paints its component only there into the picture it shows. The
// window keeps what it showed everywhere else. The editor sits in it as in every host's
// wrapper, so its picture between repaints is the editor's own.
class Screen
{
  public:
    explicit Screen(juce::Component& editor) : window(editor)
    {
        host.setCachedComponentImage(regions = new Regions);
        host.setVisible(true);
        host.addAndMakeVisible(window);
        host.setSize(window.getWidth(), window.getHeight());
        picture = juce::Image(juce::Image::ARGB, window.getWidth(), window.getHeight(), true,
                              juce::SoftwareImageType());
        picture.clear(picture.getBounds(), juce::Colours::magenta); // whatever is not painted shows
        regions->asked = host.getLocalBounds();
    }

    ~Screen() { host.removeChildComponent(&window); }

    // The regions asked for since the last paint.
    const juce::RectangleList<int>& asked() const { return regions->asked; }

    // The next paint of what was asked for.
    void paint()
    {
        if (!regions->asked.isEmpty())
        {
            juce::Graphics g(picture);
            g.reduceClipRegion(regions->asked);
            host.paintEntireComponent(g, true);
        }
        regions->asked.clear();
    }

    // A paint of the whole window, as when it is uncovered or a host repaints everything.
    void paintEverything()
    {
        regions->asked = host.getLocalBounds();
        paint();
    }

    // Where what is shown differs from a direct paint of the whole editor as it is now: the
    // count of pixels and the rectangle around them.
    juce::String differences() const
    {
        const auto direct = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        const juce::Image::BitmapData shown(picture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData painted(direct, juce::Image::BitmapData::readOnly);
        int count = 0;
        juce::Rectangle<int> around;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if ((shown.getPixelColour(x, y).getARGB() | 0xff000000u) !=
                    (painted.getPixelColour(x, y).getARGB() | 0xff000000u))
                {
                    around = count++ == 0 ? juce::Rectangle<int>(x, y, 1, 1) : around.getUnion({x, y, 1, 1});
                }
        return count == 0 ? juce::String() : juce::String(count) + " pixels in " + around.toString();
    }

  private:
    struct Regions : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return false; }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            asked.add(area);
            return false;
        }
        void releaseResources() override {}
        juce::RectangleList<int> asked;
    };

    juce::Component& window;
    juce::Component host;
    Regions* regions = nullptr; // owned by the host
    juce::Image picture;
};

} // namespace velto_test
