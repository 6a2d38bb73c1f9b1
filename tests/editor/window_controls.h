#pragma once

// The window's controls as the window tests name them.

#include "editor_fixture.h"

namespace window_test
{

// The fourteen settings' controls, each with its caption "<id>Caption": eight boxes, then six
// sliders.
inline const char* const settingIds[] = {"key",    "octave", "scale", "harmony", "progression",
                                         "length", "style",  "range", "density", "accents",
                                         "slides", "gate",   "swing", "tempo"};

} // namespace window_test
