#include "editor/window_part.h"

namespace velto
{

WindowPart::WindowPart()
{
    setInterceptsMouseClicks(false, true);
}

void WindowPart::text(juce::Graphics& g, const juce::String& s, juce::Colour colour, float height,
                      juce::Rectangle<int> area, juce::Justification justification)
{
    g.setColour(colour);
    g.setFont(height);
    g.drawText(s, area, justification, true);
}

} // namespace velto
