#include "editor/section_panel.h"

#include "editor/palette.h"

namespace velto
{
namespace
{
constexpr float cornerRadius = 10.0f;
// Far enough inside the face's edge that no pixel there is part of the outline or the
// corners at any window scale.
constexpr int edgeClearance = 2;
} // namespace

WindowPart::WindowPart(juce::Rectangle<int> designArea) : area(designArea)
{
    setInterceptsMouseClicks(false, true);
}

void WindowPart::place(juce::Component& child, juce::Rectangle<int> designBounds)
{
    addAndMakeVisible(child);
    child.setBounds(local(designBounds));
}

void WindowPart::text(juce::Graphics& g, const juce::String& s, juce::Colour colour, float height,
                      juce::Rectangle<int> design, juce::Justification justification) const
{
    g.setColour(colour);
    g.setFont(height);
    g.drawText(s, local(design), justification, true);
}

SectionPanel::SectionPanel(juce::Rectangle<int> designArea, const char* panelHeading)
    : WindowPart(designArea), heading(panelHeading)
{
    // The outline is centred on the panel's edge: its outer half lies outside the panel.
    setPaintingIsUnclipped(true);
}

void SectionPanel::paint(juce::Graphics& g)
{
    const auto face = getLocalBounds().toFloat();
    g.setColour(panel);
    g.fillRoundedRectangle(face, cornerRadius);
    g.setColour(juce::Colour{0xff2d455b});
    g.drawRoundedRectangle(face, cornerRadius, 1.0f);
    g.setFont(juce::Font(17.0f, juce::Font::bold));
    if (heading != nullptr)
        text(g, heading, ink, 17.0f, {40, designArea().getY() + 10, 460, 26},
             juce::Justification::centredLeft);
}

juce::RectangleList<int> SectionPanel::opaqueFace() const
{
    const int corner = static_cast<int>(cornerRadius) + edgeClearance;
    juce::RectangleList<int> face(designArea().reduced(corner, edgeClearance));
    face.add(designArea().reduced(edgeClearance, corner));
    return face;
}

} // namespace velto
