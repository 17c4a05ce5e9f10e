// How deeply the elements of an XML text nest, found without parsing it. JUCE's XML reader
// descends one call per level, so a document from outside (a host's project, a preset file) is
// measured before it is read: a few thousand levels would overflow a host thread's stack.
#pragma once

#include <cstddef>

namespace ambient
{

// The deepest documents the plug-in reads. Its own documents nest three levels deep.
constexpr int maxDocumentDepth = 256;

// True when no element of the text lies deeper than `maxDepth` levels. Comments, CDATA sections,
// processing instructions and quoted attribute values are skipped, so markup inside them does not
// count.
bool isNestedAtMost(const char* text, size_t size, int maxDepth = maxDocumentDepth);

} // namespace ambient
