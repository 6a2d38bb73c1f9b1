#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velto
{

// Every colour of the window, for construction, painting and the look and feel alike.

// The four shared colours: the background, the panels' faces, text and the accent.
inline const juce::Colour bg{0xff0d141e};
inline const juce::Colour panel{0xff162333};
inline const juce::Colour ink{0xffd9e7ef};
inline const juce::Colour accent{0xff66e5c0};

// The frame: the glow at the top of the background and the panels' outline.
inline const juce::Colour headerGlow{0xff142738};
inline const juce::Colour panelOutline{0xff2d455b};
// Captions, the subtitle and the footer.
inline const juce::Colour captionColour{0xffaebfce};
// The notice line, the help line and the open phrase file's name.
inline const juce::Colour infoColour{0xffb1c7d7};

// Controls: text fields, box and slider outlines, buttons, menus, ticks and tracks.
inline const juce::Colour fieldColour{0xff101c2a};
inline const juce::Colour fieldOutline{0xff466076};
inline const juce::Colour buttonColour{0xff25394d};
inline const juce::Colour buttonOutline{0xff4c667b};
inline const juce::Colour focusRing{0xffffd78a};
inline const juce::Colour menuHighlight{0xff2a5262};
inline const juce::Colour tickDisabled{0xff8ea5b7};
inline const juce::Colour sliderTrack{0xff456b78};
// The faces of GENERATE and DRAG MIDI, which stand out from the other buttons.
inline const juce::Colour generateColour{0xff62c5ec};
inline const juce::Colour dragColour{0xff285c61};

// The phrase roll and the step lane.
inline const juce::Colour laneFace{0xff111b27};
inline const juce::Colour scaleText{0xff91a8b9}; // note names and the lane's scale
inline const juce::Colour barLine{0xff658092};
inline const juce::Colour beatLine{0xff344d60};
inline const juce::Colour restColour{0xff486071};
inline const juce::Colour accentedNote{0xfff7c979};
inline const juce::Colour lockAndSlide{0xffffffff};
inline const juce::Colour playLine{0xffecf8ff};

} // namespace velto
