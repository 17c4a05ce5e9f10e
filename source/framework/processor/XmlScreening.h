// Whether a document from outside (a host's project, a preset file) is safe to hand to JUCE's XML
// reader, found without parsing it. The reader descends one call per level of nesting and expands
// entities a document declares for itself, recursively: a few thousand levels, or an entity that
// refers to itself, run a host thread out of stack; it trusts UTF-8 lead bytes, so a broken
// sequence at the end sends it reading past the text (and JUCE's strings, which re-encode what
// they decode, write past their buffers when copying an overlong form); and it never returns from a processing
// instruction followed by text inside an element. The plug-in's own documents are UTF-8, nest
// three levels deep, declare nothing and use no entity but the predefined ones, so anything else
// is refused.
#pragma once

#include <cstddef>

namespace ambient
{

// The deepest documents the plug-in reads.
constexpr int maxDocumentDepth = 256;

// True when the text is well-formed UTF-8 (no overlong form, surrogate or code point beyond
// U+10FFFF), no element lies deeper than `maxDepth` levels, the text
// declares nothing (no DOCTYPE, ENTITY or other "<!" declaration), and every entity reference is
// one of the five predefined ones (&lt; &gt; &amp; &apos; &quot;) or a numeric reference to a code
// point UTF-8 can encode (not a surrogate, nothing beyond U+10FFFF),
// and processing instructions (the XML declaration among them) stand only before the root element:
// inside it, one followed by text sends JUCE's reader into an endless loop. Comments, CDATA sections
// and those leading instructions are skipped, so what they merely contain does not count. A tag
// holds no '<', not even in an attribute value (well-formed XML has none there; JUCE's reader
// would take one for an instruction), and names no attribute twice (JUCE's tree would keep both,
// reading one and writing the other).
bool isPlainDocument(const char* text, size_t size, int maxDepth = maxDocumentDepth);

} // namespace ambient
