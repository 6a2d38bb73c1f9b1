#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// A part of the window with a fixed place in the design space. Its children and painting are
// given in design units too and it turns them into its own coordinates; the window gives every
// part its design rectangle and the one view transform.
class WindowPart : public juce::Component
{
  public:
    explicit WindowPart(juce::Rectangle<int> designArea);

    // Where the part lies in the design space.
    juce::Rectangle<int> designArea() const { return area; }

  protected:
    // Adds a child at its design bounds.
    void place(juce::Component& child, juce::Rectangle<int> designBounds);
    // The part's coordinates of a design rectangle.
    juce::Rectangle<int> local(juce::Rectangle<int> design) const { return design - area.getPosition(); }
    // Where a mouse event on the part lies in the design space, to the nearest unit.
    juce::Point<int> designPointOf(const juce::MouseEvent& e) const
    {
        const auto p = e.position + area.getPosition().toFloat();
        return {juce::roundToInt(p.x), juce::roundToInt(p.y)};
    }
    // Text drawn into a design rectangle, with an ellipsis when it does not fit, in the current
    // font's style (every painted text of the window is bold).
    void text(juce::Graphics& g, const juce::String& s, juce::Colour colour, float height,
              juce::Rectangle<int> design, juce::Justification justification) const;

  private:
    juce::Rectangle<int> area;
};

// One of the window's four panels: a rounded face with an outline and an optional heading.
class SectionPanel : public WindowPart
{
  public:
    SectionPanel(juce::Rectangle<int> designArea, const char* heading);

    void paint(juce::Graphics& g) override;

    // Design rectangles that the face covers in its own opaque colour, clear of the rounded
    // corners and of the outline's soft edge.
    juce::RectangleList<int> opaqueFace() const;

  private:
    const char* heading;
};

// The colour of captions, the subtitle and the footer.
inline const juce::Colour captionColour{0xffaebfce};
// The colour of the notice line and the help line.
inline const juce::Colour infoColour{0xffb1c7d7};

} // namespace velto
