#pragma once

#include <juce_core/juce_core.h>

namespace tavr
{

// The framework's XML parser never returns from text in which a processing instruction
// ("<?...?>") follows character data inside an element, and it parses the values of entities
// declared in a document type as markup, so a stored file or blob could hang whoever opens it.
// Nothing we write carries either beyond the leading XML declaration, so such text is refused
// before it reaches the parser.
bool hasNoHangingMarkup(const juce::String& text);

// The parser also recurses once per nesting level, and so do the trees built from its result:
// a few tens of thousands of nested elements, well inside any size limit, exhaust a thread's
// stack. This follows the parser's own reading of the text in one pass without recursion and
// returns the deepest element nesting it would reach (0 for no element), or -1 where the text
// holds markup whose reading it does not follow: names or markup outside the ASCII range, and
// entity references other than the five named ones and numeric ones of valid characters.
int xmlElementDepth(const juce::String& text);

// Both checks above: no hanging markup, and nested no deeper than maxDepth elements.
bool isSafeXmlText(const juce::String& text, int maxDepth);

// The framework's strings trust their bytes to be UTF-8 and read past the end of malformed
// sequences, so stored bytes become text only after this check: well-formed UTF-8 (no overlong
// forms, no surrogates) without zero bytes.
bool isWellFormedUtf8(const void* data, size_t size);

// isSafeXmlText, then the framework's parser; null for refused or malformed text.
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, int maxDepth);

} // namespace tavr
