// Whether a document from outside (a host's project, a preset file) is safe to hand to JUCE's XML
// reader, found without parsing it. The reader descends one call per level of nesting and expands
// entities a document declares for itself, recursively: a few thousand levels, or an entity that
// refers to itself, run a host thread out of stack. The plug-in's own documents nest three levels
// deep, declare nothing and use no entity but the predefined ones, so anything else is refused.
#pragma once

#include <cstddef>

namespace ambient
{

// The deepest documents the plug-in reads.
constexpr int maxDocumentDepth = 256;

// True when no element lies deeper than `maxDepth` levels, the text declares nothing (no DOCTYPE,
// ENTITY or other "<!" declaration), and every entity reference is one of the five predefined
// ones (&lt; &gt; &amp; &apos; &quot;) or a numeric character reference. Comments, CDATA sections
// and processing instructions are skipped, so what they merely contain does not count; attribute
// values are checked for entities but their markup does not nest.
bool isPlainDocument(const char* text, size_t size, int maxDepth = maxDocumentDepth);

} // namespace ambient
