#include "workarounds/window_image_cache.h"

namespace velto
{
namespace
{
// The framework's rasteriser gives the last pixel inside the right edge of a clip a coverage
// one step short of full, so a shape cut by the clip comes out a shade off there. Painting
// each stale area with this margin and keeping the margin's old pixels keeps every pixel as a
// paint of the whole window makes it.
constexpr int clipMargin = 2;

void copyPixels(const juce::Image& from, juce::Point<int> source, juce::Image& to, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData in(from, source.x, source.y, area.getWidth(), area.getHeight());
    juce::Image::BitmapData out(to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                juce::Image::BitmapData::writeOnly);
    const auto bytes = static_cast<size_t>(area.getWidth() * out.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy(out.getLinePointer(y), in.getLinePointer(y), bytes);
}
} // namespace

WindowImageCache::WindowImageCache(juce::Component& owner) : window(owner) {}

void WindowImageCache::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = window.getLocalBounds();
    const auto pixels = (bounds.toFloat() * scale).getSmallestIntegerContainer();
    if (image.isNull() || image.getBounds() != pixels || imageScale != scale)
    {
        // RGB even where the screen's pixels are ARGB: the framework copies RGB onto either
        // without blending, nearly twice as fast as ARGB onto ARGB, and onto RGB as one memcpy
        // per row. The window is opaque, so nothing is lost.
        image = juce::Image(juce::Image::RGB, juce::jmax(1, pixels.getWidth()),
                            juce::jmax(1, pixels.getHeight()), false, juce::SoftwareImageType());
        imageScale = scale;
        stale = bounds;
    }

    for (const auto& area : stale)
        repaintPixels(
            (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection(image.getBounds()));
    stale.clear();

    // Only the part the screen asks for: handed the whole picture, the framework walks every row
    // of the window even for a strip a few pixels wide.
    const auto asked = (g.getClipBounds().toFloat() * scale)
                           .getSmallestIntegerContainer()
                           .getIntersection(image.getBounds());
    if (!asked.isEmpty())
        g.drawImageTransformed(
            image.getClippedImage(asked),
            juce::AffineTransform::translation(asked.getPosition().toFloat()).scaled(1.0f / scale), false);
}

void WindowImageCache::repaintPixels(juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    const auto painted = area.expanded(clipMargin).getIntersection(image.getBounds());
    juce::Image margin(juce::Image::RGB, painted.getWidth(), painted.getHeight(), false,
                       juce::SoftwareImageType());
    copyPixels(image, painted.getPosition(), margin, margin.getBounds());
    {
        juce::Graphics painter(image);
        painter.reduceClipRegion(painted);
        painter.addTransform(juce::AffineTransform::scale(imageScale));
        window.paintEntireComponent(painter, true);
    }
    // The area as painted, the margin as it was.
    copyPixels(image, area.getPosition(), margin, area - painted.getPosition());
    copyPixels(margin, {}, image, painted);
}

bool WindowImageCache::invalidateAll()
{
    stale = window.getLocalBounds();
    return true;
}

bool WindowImageCache::invalidate(const juce::Rectangle<int>& area)
{
    stale.add(area.getIntersection(window.getLocalBounds()));
    return true;
}

void WindowImageCache::releaseResources()
{
    image = {};
}

} // namespace velto
