// Linux: a typeface read straight from font data in memory with FreeType, glyph by glyph as
// JUCE's own FreeType typeface reads it (the same outlines, advances, kerning and ascent, so text
// looks and measures the same), without JUCE's list of system fonts. Building that list scans
// every font folder of the system, which made opening the first editor of a process slow on
// machines with many fonts; it is still built if a text needs a character our fonts lack (the
// fallback font). Used by createEmbeddedTypeface.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

// Null when FreeType cannot read the data. The data must outlive the typeface (embedded data).
juce::Typeface::Ptr createMemoryFontTypeface(const void* data, size_t size);

} // namespace tw
