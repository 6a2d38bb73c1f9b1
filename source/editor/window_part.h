#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// A part of the window that paints something of its own. It lays its children out from its own
// bounds, so its parent moves it whole by giving it one rectangle; the window shows every part
// in design units through the one view transform.
class WindowPart : public juce::Component
{
  public:
    WindowPart();

  protected:
    // Text drawn into a rectangle of the part, with an ellipsis when it does not fit, in the
    // current font's style (every painted text of the window is bold).
    static void text(juce::Graphics& g, const juce::String& s, juce::Colour colour, float height,
                     juce::Rectangle<int> area, juce::Justification justification);
};

// Captions of the window's controls: 13-point plain text in the caption colour.
void styleCaption(juce::Label& caption, const juce::String& text);

} // namespace velto
