#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velto
{

// The window's four shared colours: construction, painting and the look and feel use them.
inline const juce::Colour bg{0xff0d141e};
inline const juce::Colour panel{0xff162333};
inline const juce::Colour ink{0xffd9e7ef};
inline const juce::Colour accent{0xff66e5c0};

} // namespace velto
