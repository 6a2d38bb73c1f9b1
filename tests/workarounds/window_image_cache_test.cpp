// The window's picture kept between repaints: what the screen shows after painting only the
// asked areas is a full paint, and only what those areas cover is painted again.
#include "workarounds/window_image_cache.h"

#include "support/screen.h"

#include <gtest/gtest.h>

namespace
{
// A part of the window that counts its paints.
struct Disc : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.setColour(juce::Colour{0xff2ec4b6});
        g.fillEllipse(getLocalBounds().toFloat().reduced(3.3f));
    }
    int paints = 0;
};

// A background with a shape across it, two parts, and a play line that moves in strips.
struct Scene : juce::Component
{
    Scene()
    {
        setOpaque(true);
        setSize(260, 130);
        addAndMakeVisible(left);
        addAndMakeVisible(right);
        left.setBounds(10, 10, 110, 110);
        right.setBounds(140, 10, 110, 110);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour{0xff0b1520});
        g.setColour(juce::Colour{0xffe8eef2});
        g.fillEllipse(4.6f, 20.2f, 250.3f, 90.7f);
        g.setColour(juce::Colour{0xffff9f1c});
        g.fillRect(static_cast<float>(line) + 0.4f, 0.0f, 1.5f, 130.0f);
    }
    void moveLine(int x)
    {
        repaint(line - 1, 0, 4, getHeight());
        line = x;
        repaint(line - 1, 0, 4, getHeight());
    }
    Disc left, right;
    int line = 30;
};

juce::Image paintOf(juce::Component& c, juce::Rectangle<int> clip, const juce::Image& onto)
{
    juce::Image image = onto.createCopy();
    juce::Graphics g(image);
    g.reduceClipRegion(clip);
    c.paintEntireComponent(g, true);
    return image;
}
} // namespace

TEST(WindowImageCache, PaintingOnlyTheAskedStripsShowsExactlyAFullPaint)
{
    Scene scene;
    scene.setCachedComponentImage(new velto::WindowImageCache(scene));
    velto_test::Screen screen(scene);
    screen.paint();
    ASSERT_EQ(screen.differences(), "");
    // Strips that cut the shapes at every fraction of their edges.
    for (const int x : {31, 44, 57, 58, 93, 120, 121, 133, 200, 251})
    {
        scene.moveLine(x);
        screen.paint();
        EXPECT_EQ(screen.differences(), "") << "line at " << x;
    }
}

TEST(WindowImageCache, ARepaintPaintsOnlyThePartsUnderTheAskedAreaAgain)
{
    Scene scene;
    scene.setCachedComponentImage(new velto::WindowImageCache(scene));
    velto_test::Screen screen(scene);
    screen.paint();
    const int leftBefore = scene.left.paints, rightBefore = scene.right.paints;
    scene.moveLine(60); // from 30: both strips over the left part
    screen.paint();
    EXPECT_GT(scene.left.paints, leftBefore);
    EXPECT_EQ(scene.right.paints, rightBefore);
    // A host that repaints everything gets the picture: nothing is painted again.
    const int leftNow = scene.left.paints;
    screen.paintEverything();
    EXPECT_EQ(scene.left.paints, leftNow);
    EXPECT_EQ(screen.differences(), "");
}

// The framework fault the picture's margin works around: painted again inside a clip, a shape
// that crosses the clip's right edge comes out a shade off in the clip's last column. When this
// fails, the renderer covers the edge in full and the margin can go.
TEST(WindowImageCache, TheRendererStillShadesAShapeOnAClipsRightEdgeShort)
{
    Scene scene;
    const juce::Image blank(juce::Image::RGB, scene.getWidth(), scene.getHeight(), true,
                            juce::SoftwareImageType());
    const juce::Image full = paintOf(scene, scene.getLocalBounds(), blank);
    int shaded = 0;
    for (const int right : {40, 57, 93, 133, 200})
    {
        const juce::Image clipped = paintOf(scene, {right - 8, 0, 8, scene.getHeight()}, full);
        for (int y = 0; y < scene.getHeight(); ++y)
            shaded += clipped.getPixelAt(right - 1, y) != full.getPixelAt(right - 1, y) ? 1 : 0;
    }
    EXPECT_GT(shaded, 0) << "a shape painted again inside a clip now matches a full paint on its right edge";
}
