#pragma once

#include "model/melody.h"
#include "model/stored_format.h"

#include <juce_core/juce_core.h>

namespace tavr
{

// Largest phrase file that is read at all; anything bigger is refused unread.
constexpr juce::int64 maxPhraseFileBytes = 65536;

// Element nesting of a phrase file: "MELODY" and its "STEP" children. Anything deeper is no
// phrase and is refused before it is parsed.
constexpr int maxPhraseDepth = 2;

// The phrase as an XML document: a UTF-8 declaration and the "MELODY" element. Writes whatever
// it is given; whether the stream took all of it, its own status tells.
bool writePhrase(const Melody& melody, juce::OutputStream& out);

// Writes the phrase to exactly this file, replacing it only with a completely written one.
bool savePhraseFile(const Melody& melody, const juce::File& target);

// Strict reader: at most maxPhraseFileBytes, well-formed XML, a melody tree of a format this build
// reads, a valid melody. Unless read, the target is exactly as before.
ReadResult loadPhraseFile(const juce::File& file, Melody& melody);

} // namespace tavr
