#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace tavr
{

// Reads XML that comes from outside (a host's project, a phrase file, a settings file) with
// expat, a parser made for untrusted text: it streams without recursion, checks UTF-8 and the
// XML grammar, and limits entity expansion. Each element becomes a tree of its name with its
// attributes as text properties, as the framework's trees hold XML; character data, comments
// and processing instructions carry nothing of ours and are skipped. Refused, as an invalid
// tree: malformed XML or UTF-8, a document type (no file of ours has one, and it is where
// entities are declared), elements nested deeper than maxDepth.
juce::ValueTree readXmlTree(const void* data, size_t size, int maxDepth);

// The same checks without building anything: for text the framework then parses itself.
bool isSafeXml(const void* data, size_t size, int maxDepth);

} // namespace tavr
