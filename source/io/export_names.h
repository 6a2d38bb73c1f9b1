#pragma once

#include "model/melody.h"

#include <juce_core/juce_core.h>

namespace tavr
{

// The names of exported files: the phrase's title, the file name it becomes, the drag-out file.

// What a phrase is, as an exported file's track and file are named: "VELTO C Phrygian
// dominant 145 - seed 7" (key as the scale spells it, scale, tempo, seed).
juce::String phraseTitle(const Melody& melody);

// A title as a file name that every file system and every drop target takes: "#" becomes
// " sharp" (a file URI cuts off at "#"), characters outside letters, digits, spaces and
// "-_.,()+" go, and no dot or space ends it.
juce::String fileNameOf(const juce::String& title);

// "<title>.mid" for the melody in the folder, never an existing file.
juce::File dragOutFile(const juce::File& folder, const Melody& melody);

// The drag-out file of the melody in the system temporary folder.
juce::File newDragOutFile(const Melody& melody);

} // namespace tavr
