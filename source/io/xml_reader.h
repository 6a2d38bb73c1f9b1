#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace tavr
{

// Reads XML that comes from outside (a host's project, a phrase file, a settings file) with
// expat, a parser made for untrusted text: it streams without recursion, checks UTF-8 and the
// XML grammar, and limits entity expansion. Each element becomes a tree of its name with its
// attributes as text properties, as the framework's trees hold XML; character data and comments
// carry nothing of ours and are skipped. Refused, as an invalid tree: malformed XML or UTF-8, a
// document type (no file of ours has one, and it is where entities are declared), a processing
// instruction inside an element (none of ours has one, and the framework's parser never returns
// from one after character data), elements nested deeper than maxDepth.
juce::ValueTree readXmlTree(const void* data, size_t size, int maxDepth);

} // namespace tavr
