#include "plugin/window_on_screen.h"

#include <gtest/gtest.h>

// Where the standalone's window goes after a size change, on a display beside a first one.
TEST(WindowOnScreen, AWindowMovesAsLittleAsPossibleAndOneTooLargeKeepsItsTitleBarInside)
{
    const juce::Rectangle<int> area{1920, 0, 1600, 1160}; // below it a panel of 40
    struct Case
    {
        const char* name;
        juce::Rectangle<int> window, expected;
    };
    const Case cases[] = {
        {"inside", {2000, 100, 1088, 970}, {2000, 100, 1088, 970}},
        {"filling it exactly", {1920, 0, 1600, 1160}, {1920, 0, 1600, 1160}},
        {"off the bottom", {2000, 300, 1088, 970}, {2000, 190, 1088, 970}},
        {"off the right and the bottom", {3000, 800, 1088, 970}, {2432, 190, 1088, 970}},
        {"above and left of it", {1800, -50, 1088, 970}, {1920, 0, 1088, 970}},
        {"taller than the area", {2000, 300, 1088, 1300}, {2000, 0, 1088, 1300}},
        {"wider and taller", {2500, 300, 1700, 1300}, {1920, 0, 1700, 1300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velto::keptInside(c.window, area), c.expected) << c.name;
}
