/*
 * Gives the window's painted parts their mouse handling and text drawing, and its captions one
 * shared look.
 */
#include "editor/window_part.h"

#include "editor/palette.h"

namespace velto
{

WindowPart::WindowPart()
{
    // Clicks on the part's bare area pass to whatever lies behind it, while its children still
    // receive theirs.
    setInterceptsMouseClicks(false, true);
}

void WindowPart::text(juce::Graphics& g, const juce::String& s, juce::Colour colour, float height,
                      juce::Rectangle<int> area, juce::Justification justification)
{
    g.setColour(colour);
    g.setFont(height);
    g.drawText(s, area, justification, true);
}

void styleCaption(juce::Label& caption, const juce::String& text)
{
    caption.setText(text, juce::dontSendNotification);
    caption.setColour(juce::Label::textColourId, captionColour);
    caption.setFont(juce::Font(13.0f, juce::Font::plain));
}

} // namespace velto
