/*
 * Checks the arithmetic between window sizes, view scales and design units, without opening an
 * editor. Sizes and scales are converted in both directions, then the view transform is checked
 * for its margins and its inverse. The expected values rest on a design of 1200 x 1040 units and
 * windows held between 720 x 624 and 1800 x 1560.
 */
#include "editor/roll_geometry.h"
#include "editor/scaling.h"

#include <gtest/gtest.h>

TEST(Scaling, EachListedPercentageGivesItsWindowSizeAndShowsItsItem)
{
    struct Case
    {
        float scale;
        int width, height, itemId;
    };
    // Each size is the design times the scale, such as 1200 x 0.75 = 900 and 1040 x 0.75 = 780.
    const Case cases[] = {{0.6f, 720, 624, 2},   {0.75f, 900, 780, 3},   {0.9f, 1080, 936, 4},
                          {1.0f, 1200, 1040, 5}, {1.25f, 1500, 1300, 6}, {1.5f, 1800, 1560, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(velto::windowSizeForScale(c.scale), juce::Point<int>(c.width, c.height));
        EXPECT_FLOAT_EQ(velto::viewScaleFor(c.width, c.height), c.scale);
        EXPECT_EQ(velto::sizeChoiceFor(velto::viewScaleFor(c.width, c.height)).itemId, c.itemId);
    }
    // Out of the limits: held at 150 %, and the minimum window below 60 %.
    EXPECT_EQ(velto::windowSizeForScale(2.0f), juce::Point<int>(1800, 1560));
    // Unclamped, 0.59 would give a width of 708, under the minimum of 720.
    EXPECT_EQ(velto::windowSizeForScale(0.59f), juce::Point<int>(720, 624));
    // Sizes round to the nearest pixel: 724.56 becomes 725 and 627.95 becomes 628.
    EXPECT_EQ(velto::windowSizeForScale(0.6038f), juce::Point<int>(725, 628));
}

TEST(Scaling, AnUnlistedScaleShowsItsPercentageAsTextWithNoItem)
{
    // The two ratios differ slightly, 1000 / 1200 = 0.8333 and 867 / 1040 = 0.8337; the smaller
    // one is the scale.
    const auto choice = velto::sizeChoiceFor(velto::viewScaleFor(1000, 867));
    EXPECT_NEAR(velto::viewScaleFor(1000, 867), 0.8333f, 1e-4f);
    EXPECT_EQ(choice.itemId, 0);
    EXPECT_EQ(choice.text, "83%");
}

TEST(Scaling, AWindowOfAnotherAspectCentresTheDesignWithEqualMargins)
{
    struct Case
    {
        int w, h;
        float scale;
        juce::Point<float> origin;
    };
    // The tighter side sets the scale and the other side's spare room is halved: 1400 wide at
    // scale 1 leaves 200, so the origin sits at x 100.
    const Case cases[] = {{1400, 1040, 1.0f, {100.0f, 0.0f}},
                          {1200, 1240, 1.0f, {0.0f, 100.0f}},
                          {1080, 936, 0.9f, {0.0f, 0.0f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.w);
        const auto view = velto::viewFor(c.w, c.h);
        const auto o = juce::Point<float>().transformedBy(view);
        // Subtracting the mapped origin from the mapped far corner leaves the scale alone, checked
        // on both axes.
        const auto far = juce::Point<float>(1200.0f, 1040.0f).transformedBy(view);
        EXPECT_NEAR(o.x, c.origin.x, 1e-3f);
        EXPECT_NEAR(o.y, c.origin.y, 1e-3f);
        EXPECT_NEAR(far.x - o.x, 1200.0f * c.scale, 1e-3f);
        EXPECT_NEAR(far.y - o.y, 1040.0f * c.scale, 1e-3f);
    }
}

TEST(Scaling, StoredSizeIsClampedToTheLimits)
{
    EXPECT_EQ(velto::storedWindowSize(700, 600), juce::Point<int>(720, 624));
    EXPECT_EQ(velto::storedWindowSize(2000, 1600), juce::Point<int>(1800, 1560));
    EXPECT_EQ(velto::storedWindowSize(1000, 867), juce::Point<int>(1000, 867));
}

TEST(Scaling, FitScreenTakesTheLargestScaleThatLeavesRoomOnTheDisplay)
{
    struct Case
    {
        int w, h;
        float current;
        bool onlyShrink;
        int windowW, windowH;
    };
    // The height loses 100 before the division: 728 - 100 = 628, and 1400 - 100 = 1300 gives 1.25.
    const Case cases[] = {
        {1366, 728, 1.0f, false, 725, 628},    // s = 628 / 1040
        {1366, 700, 1.0f, false, 720, 624},    // s = 0.5769: the minimum window
        {2560, 1400, 0.9f, false, 1500, 1300}, // s = min(1.25, 2.08)
        {3840, 2160, 1.0f, false, 1800, 1560}, // held at 150 %
        {2560, 1400, 0.9f, true, 1080, 936},   // at opening: never grows
        {1366, 728, 0.9f, true, 725, 628},     // at opening: shrinks to fit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.w) + "x" + juce::String(c.h));
        const float s = velto::fitScreenScale({0, 0, c.w, c.h}, c.current, c.onlyShrink);
        // Compared as a window size because the fitted scale itself may lie below the minimum, as
        // the 0.5769 further down shows.
        EXPECT_EQ(velto::windowSizeForScale(s), juce::Point<int>(c.windowW, c.windowH));
    }
    EXPECT_NEAR(velto::fitScreenScale({0, 0, 1366, 728}, 1.0f, false), 0.6038f, 1e-4f);
    EXPECT_NEAR(velto::fitScreenScale({0, 0, 1366, 700}, 1.0f, false), 0.5769f, 1e-4f);
}

TEST(Scaling, WindowPositionsMapToRoundedDesignUnitsAndOutsideTheDesignMissTheRoll)
{
    // A window position through the view's inverse, to the nearest unit, as the roll edits.
    const auto toDesign = [](const juce::AffineTransform& view, juce::Point<float> p)
    { return velto::nearestUnit(p.transformedBy(view.inverted())); };
    const auto view = velto::viewFor(1400, 1040); // 100 units of margin on each side
    // The margin comes off before rounding: 192.4 - 100 = 92.4 gives 92, while 562.6 gives 563.
    EXPECT_EQ(toDesign(view, {192.4f, 562.6f}), juce::Point<int>(92, 563));
    EXPECT_EQ(toDesign(view, {50.0f, 600.0f}), juce::Point<int>(-50, 600));
    EXPECT_FALSE(velto::insideRoll(toDesign(view, {50.0f, 600.0f})));

    const auto small = velto::viewFor(900, 780);
    // At scale 0.75 the point lands on (118.5, 593.25); rounding to the nearest unit absorbs any
    // float error on the way back.
    EXPECT_EQ(toDesign(small, juce::Point<float>(158.0f, 791.0f).transformedBy(small)),
              juce::Point<int>(158, 791));
}
