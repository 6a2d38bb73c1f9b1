#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace tavr
{

// Writes a file completely into a temporary file beside the target, then renames it over the
// target, so a failed write never touches an existing file. A target that is a folder, empty
// or not, is refused before anything is written. True only when the complete file is in place.
bool replaceFileSafely(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write);

// One file of a batch: where it goes and all of its bytes.
struct PendingFile
{
    juce::File target;
    juce::MemoryBlock bytes;
};

// All files of a batch or none: each is written completely beside its target first, then the
// targets are replaced one by one; if any step fails, the targets already replaced get their
// previous content back and those that did not exist are removed again. A folder among the
// targets refuses the whole batch before anything is written. On false, error says which file
// failed and why.
bool replaceFilesTogether(const std::vector<PendingFile>& files, juce::String& error);

} // namespace tavr
