/*
 * Fits the fixed design space into a window of any size and turns scales into window sizes and
 * size box entries. One uniform scale serves both axes, so shapes keep their proportions and spare
 * room becomes equal margins.
 */
#include "editor/scaling.h"

#include "io/plugin_state.h"

#include <cmath>

namespace velto
{

float viewScaleFor(int width, int height)
{
    return juce::jmin(static_cast<float>(width) / static_cast<float>(designWidth),
                      static_cast<float>(height) / static_cast<float>(designHeight));
}

juce::AffineTransform viewFor(int width, int height)
{
    // The offset is added after scaling, so it is in window units: a 1500 by 1040 window has scale
    // 1 and a margin of 150 on each side.
    const float s = viewScaleFor(width, height);
    return juce::AffineTransform::scale(s).translated(
        (static_cast<float>(width) - static_cast<float>(designWidth) * s) / 2.0f,
        (static_cast<float>(height) - static_cast<float>(designHeight) * s) / 2.0f);
}

juce::Point<int> windowSizeForScale(float scale)
{
    if (scale < 0.6f)
        return {tavr::minEditorWidth, tavr::minEditorHeight};
    scale = juce::jmin(scale, 1.5f);
    return {juce::roundToInt(static_cast<float>(designWidth) * scale),
            juce::roundToInt(static_cast<float>(designHeight) * scale)};
}

float fitScreenScale(juce::Rectangle<int> userArea, float currentScale, bool onlyShrink)
{
    // Holds back 100 units of height and 60 of width from the display. A 1920 by 1080 area gives
    // 980 / 1040, about 0.94. The result has no limits of its own; windowSizeForScale applies
    // them.
    float s = juce::jmin(static_cast<float>(userArea.getHeight() - 100) / static_cast<float>(designHeight),
                         static_cast<float>(userArea.getWidth() - 60) / static_cast<float>(designWidth));
    if (onlyShrink)
        s = juce::jmin(s, currentScale);
    return s;
}

juce::Point<int> storedWindowSize(int width, int height)
{
    return {juce::jlimit(tavr::minEditorWidth, tavr::maxEditorWidth, width),
            juce::jlimit(tavr::minEditorHeight, tavr::maxEditorHeight, height)};
}

SizeChoice sizeChoiceFor(float viewScale)
{
    // Rounding first lets a scale such as 0.7496, left by whole-pixel window sizes, still match 75
    // and select item 3.
    const int percent = juce::roundToInt(viewScale * 100.0f);
    for (size_t i = 0; i < sizePercents.size(); ++i)
        if (sizePercents[i] == percent)
            return {static_cast<int>(i) + 2, juce::String(percent) + "%"};
    return {0, juce::String(percent) + "%"};
}

} // namespace velto
