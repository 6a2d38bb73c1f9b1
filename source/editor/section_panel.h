#pragma once

#include "editor/window_part.h"

namespace velto
{

// One of the window's panels: a rounded face with an outline and an optional heading.
class SectionPanel : public WindowPart
{
  public:
    explicit SectionPanel(const char* heading);

    void paint(juce::Graphics& g) override;

    // The part of the face, in the panel's own coordinates, that covers what lies under it in
    // its own opaque colour, clear of the rounded corners and of the outline's soft edge.
    juce::RectangleList<int> opaqueFace() const;

  protected:
    // The inset of the panel's controls and heading from its left edge.
    static constexpr int margin = 16;

  private:
    const char* heading;
};

} // namespace velto
