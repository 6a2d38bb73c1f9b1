#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

namespace velto
{

// Every control and painted shape lives in this fixed design space.
constexpr int designWidth = 1200;
constexpr int designHeight = 1040;

// The display sizes offered in the size box after "Fit screen" (item ids 2..7).
constexpr std::array<int, 6> sizePercents{60, 75, 90, 100, 125, 150};

// Largest uniform scale at which the design fits a window of this size.
float viewScaleFor(int width, int height);

// Design to window: the uniform scale, centred in the window.
juce::AffineTransform viewFor(int width, int height);

// Window size for a requested scale: below 60 % the minimum window, above 150 % held at 150 %.
juce::Point<int> windowSizeForScale(float scale);

// Scale that "Fit screen" asks for on a display with this user area; with onlyShrink it never
// exceeds the current scale.
float fitScreenScale(juce::Rectangle<int> userArea, float currentScale, bool onlyShrink);

// The window size as stored in the processor, clamped to the size limits (tavr::minEditorWidth
// and the others, which a restored state keeps too).
juce::Point<int> storedWindowSize(int width, int height);

// How the size box shows a scale: the item id of a listed percentage, or no item (0) and text.
struct SizeChoice
{
    int itemId = 0;
    juce::String text;
};
SizeChoice sizeChoiceFor(float viewScale);

} // namespace velto
