/*
 * Answers whether a font file maps a character to a glyph by walking its character map directly.
 * fontHasCharacter picks one Unicode map and passes it to the reader for its format;
 * charactersTheFontsLack asks it about each new character of a text, for two faces. All reads go
 * through Bytes, which yields 0 outside the data, so a damaged map tends to read as a missing
 * glyph.
 */
#include "FontCoverage.h"

#include "EmbeddedTypeface.h"
#include "Fonts.h"

namespace tw
{

namespace
{
// A view of the font data that does not own it; the data must outlive it.
struct Bytes
{
    const juce::uint8* data;
    size_t size;

    // Subtracting instead of adding avoids overflow with huge offsets: at offset 10 of 12 bytes, a
    // length of 4 is compared with 2 and refused.
    bool has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
    juce::uint32 u16(size_t offset) const { return has(offset, 2) ? juce::ByteOrder::bigEndianShort(data + offset) : 0u; }
    juce::uint32 u32(size_t offset) const { return has(offset, 4) ? juce::ByteOrder::bigEndianInt(data + offset) : 0u; }
};

// Format 4: segments of 16-bit character codes.
bool format4Has(const Bytes& font, size_t table, juce::uint32 c)
{
    if (c > 0xffff)
        return false;
    const auto segments = font.u16(table + 6) / 2;
    // Four parallel arrays follow each other, with two spare bytes after the first. With 3
    // segments and the table at 0 they start at 14, 22, 28 and 34.
    const auto ends = table + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
    for (size_t s = 0; s < segments; ++s)
    {
        const auto end = font.u16(ends + 2 * s), start = font.u16(starts + 2 * s);
        if (c > end)
            continue;
        // Segments are sorted by their end, so the first one ending at or after c is the only
        // candidate; a later start means c falls in a gap.
        if (c < start)
            return false;
        const auto rangeOffset = font.u16(ranges + 2 * s);
        // The sum wraps at 16 bits: character 0x41 with delta 0xFFE3 gives glyph 0x24. Glyph 0
        // means missing.
        if (rangeOffset == 0)
            return ((c + font.u16(deltas + 2 * s)) & 0xffff) != 0;
        // The range offset counts from its own place in the array, not from the start of the
        // table.
        const auto glyphAt = ranges + 2 * s + rangeOffset + 2 * (c - start);
        const auto glyph = font.u16(glyphAt);
        return glyph != 0 && ((glyph + font.u16(deltas + 2 * s)) & 0xffff) != 0;
    }
    return false;
}

// Format 12: groups of 32-bit character codes.
bool format12Has(const Bytes& font, size_t table, juce::uint32 c)
{
    const auto groups = font.u32(table + 12);
    for (juce::uint32 g = 0; g < groups; ++g)
    {
        const auto group = table + 16 + 12 * static_cast<size_t>(g);
        // Also ends the loop when the stated group count is far larger than the data.
        if (!font.has(group, 12))
            return false;
        const auto first = font.u32(group), last = font.u32(group + 4);
        if (c >= first && c <= last)
            return font.u32(group + 8) + (c - first) != 0;
    }
    return false;
}
} // namespace

bool fontHasCharacter(const void* data, size_t size, juce::juce_wchar character)
{
    const Bytes font { static_cast<const juce::uint8*>(data), size };
    if (font.data == nullptr || !font.has(0, 12))
        return false;
    const auto cmap = sfntTableOffset(data, size, "cmap");
    if (cmap == 0)
        return false;
    // A Unicode map: platform 3 (Windows) encoding 10 or 1, or platform 0; the fullest one wins.
    size_t best = 0;
    juce::uint32 bestFormat = 0;
    for (size_t i = 0, n = font.u16(cmap + 2); i < n; ++i)
    {
        const auto record = cmap + 4 + 8 * i;
        const auto platform = font.u16(record), encoding = font.u16(record + 2);
        const auto table = cmap + font.u32(record + 4);
        const auto format = font.u16(table);
        const auto unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        // Format 12 is taken whenever it turns up, format 4 only while no format 12 has been
        // found; between two of the same format the later one stays.
        if (unicode && (format == 12 || (format == 4 && bestFormat != 12)))
        {
            best = table;
            bestFormat = format;
        }
    }
    const auto c = static_cast<juce::uint32>(character);
    return bestFormat == 12 ? format12Has(font, best, c) : bestFormat == 4 && format4Has(font, best, c);
}

juce::String charactersTheFontsLack(const juce::String& text)
{
    juce::String lacking;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isWhitespace(c) || lacking.containsChar(c))
            continue;
        // One face lacking the character is enough, and the break keeps it from being added again
        // for the other.
        for (const auto face : { Face::archivoRegular, Face::archivoMedium })
            if (const auto file = fontFile(face); !fontHasCharacter(file.data, file.size, c))
            {
                lacking += c;
                break;
            }
    }
    return lacking;
}

} // namespace tw
