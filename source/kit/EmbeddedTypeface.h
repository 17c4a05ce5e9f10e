// Typefaces made from the font files embedded in the plug-in, with the same metrics on every
// system. JUCE on Linux (FreeType) takes a font's line height from its 'hhea' table; JUCE's GDI
// typeface on Windows takes it from the OS/2 "win" metrics, which in Archivo and Sora are 22 % to
// 39 % taller, so the same Font height drew smaller glyphs there. On Windows the system typeface is
// wrapped so that heights, ascents, widths and outlines match what Linux draws.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

// The line-height measures of a TrueType or OpenType file, in font units; zeros when a table is
// missing or too short.
struct VerticalMetrics
{
    int hheaAscender = 0, hheaDescender = 0; // descender negative, as stored
    int winAscent = 0, winDescent = 0;       // both positive, as stored

    // How much taller the win line is than the hhea line (1 when either is unknown).
    float winToHheaRatio() const;
    float hheaAscentFraction() const;
};

// The offset of a table of a TrueType or OpenType file, or 0 when the file has none of that tag
// inside the data (or is too short to be one).
size_t sfntTableOffset(const void* data, size_t size, const char* tag);

// Reads the metrics; `data` must already have passed the font-file checks (sfnt header and a
// table directory inside the data).
VerticalMetrics readVerticalMetrics(const void* data, size_t size);

// The system typeface for the font file, matched to the Linux metrics where the system's own
// differ. Null when the system refuses the data.
juce::Typeface::Ptr createEmbeddedTypeface(const void* data, size_t size);

} // namespace tw
