#pragma once

#include "model/stored_format.h"

#include <juce_core/juce_core.h>

namespace tavr
{

// What the window (and the composer) says about a phrase file it could not open: the newer
// format's version, or the failure notice of every file command.
juce::String phraseRefusedNotice(const ReadResult& why);

// What the window says about a host state the instrument could not read, and kept what it had.
juce::String stateRefusedNotice(const ReadResult& why);

} // namespace tavr
