#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tavr
{

// Writes a file completely into a temporary file beside the target, then replaces the target
// with it, so a failed write never touches an existing file. True only when the complete file
// is in place.
bool replaceFileSafely(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write);

} // namespace tavr
