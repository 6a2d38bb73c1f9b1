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

SectionPanel::SectionPanel(const char* panelHeading) : heading(panelHeading)
{
    // The outline is centred on the panel's edge: its outer half lies outside the panel.
    setPaintingIsUnclipped(true);
}

void SectionPanel::paint(juce::Graphics& g)
{
    const auto face = getLocalBounds().toFloat();
    g.setColour(panel);
    g.fillRoundedRectangle(face, cornerRadius);
    g.setColour(panelOutline);
    g.drawRoundedRectangle(face, cornerRadius, 1.0f);
    g.setFont(juce::Font(17.0f, juce::Font::bold));
    if (heading != nullptr)
        text(g, heading, ink, 17.0f, {margin, 10, 460, 26}, juce::Justification::centredLeft);
}

juce::RectangleList<int> SectionPanel::opaqueFace() const
{
    const int corner = static_cast<int>(cornerRadius) + edgeClearance;
    juce::RectangleList<int> face(getLocalBounds().reduced(corner, edgeClearance));
    face.add(getLocalBounds().reduced(edgeClearance, corner));
    return face;
}

} // namespace velto
