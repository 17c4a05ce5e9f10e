/*
 * Finds tables in font file data, reads the line-height metrics from them and makes the typeface.
 * The readers check bounds and give zeros for what they cannot find, which the ratio and the
 * ascent fraction turn into neutral defaults. createEmbeddedTypeface joins the parts: Linux tries
 * the memory typeface first, and Windows wraps the system typeface when the two line heights
 * differ.
 */
#include "EmbeddedTypeface.h"

#if JUCE_LINUX
#include "MemoryFontTypeface.h"
#endif

#include <cstring>

namespace tw
{

namespace
{
// Reads a big-endian 16-bit number, or 0 when it would pass the end of the data. The bytes FF 38
// give -200 when signed and 65336 when not.
int readShort(const juce::uint8* bytes, size_t size, size_t offset, bool isSigned)
{
    if (offset + 2 > size)
        return 0;
    const auto value = juce::ByteOrder::bigEndianShort(bytes + offset);
    return isSigned ? static_cast<int>(static_cast<juce::int16>(value)) : static_cast<int>(value);
}
} // namespace

size_t sfntTableOffset(const void* data, size_t size, const char* tag)
{
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr || size < 12)
        return 0;
    const auto tables = static_cast<size_t>(juce::ByteOrder::bigEndianShort(bytes + 4));
    // Stops at the first directory entry that is not wholly inside the data: 50 bytes hold two
    // entries, whatever count the header claims.
    for (size_t t = 0; t < tables && 12 + 16 * (t + 1) <= size; ++t)
    {
        const auto* entry = bytes + 12 + 16 * t;
        if (std::memcmp(entry, tag, 4) == 0)
        {
            const auto offset = static_cast<size_t>(juce::ByteOrder::bigEndianInt(entry + 8));
            // Only the table's start is checked, so callers must check each read inside it. Offset
            // 0 is the file header, which leaves 0 free to mean not found.
            return offset < size ? offset : 0;
        }
    }
    return 0;
}

float VerticalMetrics::winToHheaRatio() const
{
    // The descender is stored negative, hence the subtraction. An ascender of 900 and a descender
    // of -200 make 1100; win values of 1100 and 300 make 1400, a ratio of about 1.27.
    const auto hhea = hheaAscender - hheaDescender;
    const auto win = winAscent + winDescent;
    return hhea > 0 && win > 0 ? static_cast<float>(win) / static_cast<float>(hhea) : 1.0f;
}

float VerticalMetrics::hheaAscentFraction() const
{
    const auto hhea = hheaAscender - hheaDescender;
    return hhea > 0 ? static_cast<float>(hheaAscender) / static_cast<float>(hhea) : 0.8f;
}

VerticalMetrics readVerticalMetrics(const void* data, size_t size)
{
    VerticalMetrics metrics;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (bytes == nullptr || size < 12)
        return metrics;

    if (const auto hhea = sfntTableOffset(bytes, size, "hhea"); hhea != 0)
    {
        metrics.hheaAscender = readShort(bytes, size, hhea + 4, true);
        metrics.hheaDescender = readShort(bytes, size, hhea + 6, true);
    }
    if (const auto os2 = sfntTableOffset(bytes, size, "OS/2"); os2 != 0)
    {
        metrics.winAscent = readShort(bytes, size, os2 + 74, false);
        metrics.winDescent = readShort(bytes, size, os2 + 76, false);
    }
    return metrics;
}

#if JUCE_WINDOWS
namespace
{
// The GDI typeface seen through the hhea line: JUCE's font units are fractions of the line
// height, so every length the GDI typeface gives is `ratio` times longer in hhea units.
class HheaMatchedTypeface : public juce::Typeface
{
public:
    // The base class is initialised before the members, so system still holds the typeface when
    // its name and style are read, and is moved afterwards. It must not be null.
    HheaMatchedTypeface(juce::Typeface::Ptr system, const VerticalMetrics& metrics)
        : juce::Typeface(system->getName(), system->getStyle())
        , inner(std::move(system))
        , ratio(metrics.winToHheaRatio())
        , ascent(metrics.hheaAscentFraction())
    {
    }

    float getAscent() const override { return ascent; }
    // Ascent and descent are fractions of one line height and must add up to 1.
    float getDescent() const override { return 1.0f - ascent; }
    float getHeightToPointsFactor() const override { return inner->getHeightToPointsFactor() * ratio; }
    float getStringWidth(const juce::String& text) override { return inner->getStringWidth(text) * ratio; }

    void getGlyphPositions(const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        inner->getGlyphPositions(text, glyphs, xOffsets);
        for (auto& x : xOffsets)
            x *= ratio;
    }

    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override
    {
        if (!inner->getOutlineForGlyph(glyphNumber, path))
            return false;
        path.applyTransform(juce::AffineTransform::scale(ratio));
        return true;
    }

private:
    juce::Typeface::Ptr inner;
    float ratio, ascent;
};
} // namespace
#endif

juce::Typeface::Ptr createEmbeddedTypeface(const void* data, size_t size)
{
#if JUCE_LINUX
    // When this gives null, JUCE's own system typeface below is tried instead.
    if (auto direct = createMemoryFontTypeface(data, size))
        return direct;
#endif
    auto system = juce::Typeface::createSystemTypefaceFor(data, size);
#if JUCE_WINDOWS
    const auto metrics = readVerticalMetrics(data, size);
    // The exact comparison works because equal line heights, and unknown ones, give precisely 1;
    // such typefaces need no wrapper.
    if (system != nullptr && metrics.winToHheaRatio() != 1.0f)
        return new HheaMatchedTypeface(system, metrics);
#endif
    return system;
}

} // namespace tw
