// The kit's embedded typefaces and the fonts built on them. Each typeface is created once per
// process from its resource; a font whose typeface cannot be created falls back to the default
// font at the same height (bold where that face is a heavier one).
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

enum class Face
{
    archivoRegular,
    archivoMedium,
    archivoItalic,
    archivoExpandedSemiBold,
    soraLight,
    soraRegular,
    soraMedium,
    soraSemiBold,
    monoRegular,
    monoMedium
};

// The embedded font file of a face (null and 0 when the resource is missing).
struct FontFile
{
    const void* data;
    size_t size;
};
FontFile fontFile(Face face);

// The typeface, or null when its resource is missing or cannot be decoded.
juce::Typeface::Ptr typeface(Face face);

// A typeface from font file data, or null.
juce::Typeface::Ptr typefaceFromData(const void* data, size_t size);

// The font of a typeface at a height, or the default font (bold if asked) when there is none.
juce::Font fontOrFallback(const juce::Typeface::Ptr& face, float height, bool boldFallback);

juce::Font archivoFont(float height);
juce::Font archivoMediumFont(float height);
juce::Font soraFont(float height, int weight); // 0 Light, 1 Regular, 2 Medium, 3 SemiBold
juce::Font archivoExpandedFont(float height);
juce::Font monoFont(float height, bool medium);
juce::Font capsLabelFont(float height);
juce::Font brandTextFont(float height);

} // namespace tw
