/*
 * Turns the embedded font resources into typefaces and sized fonts. A Face selects its resource,
 * typefaceFromData checks the bytes before any font library sees them, and typeface keeps the
 * results for the whole process. The font functions choose a face, size and spacing, and all end
 * in fontOrFallback, so a null typeface still gives a usable font.
 */
#include "Fonts.h"

#include "BinaryData.h"
#include "EmbeddedTypeface.h"

#include <array>

namespace tw
{

namespace
{
struct Resource
{
    const char* data;
    int size;
};

Resource resourceFor(Face face)
{
    switch (face)
    {
        case Face::archivoRegular: return { BinaryData::ArchivoRegular_ttf, BinaryData::ArchivoRegular_ttfSize };
        case Face::archivoMedium: return { BinaryData::ArchivoMedium_ttf, BinaryData::ArchivoMedium_ttfSize };
        case Face::archivoItalic: return { BinaryData::ArchivoItalic_ttf, BinaryData::ArchivoItalic_ttfSize };
        case Face::archivoExpandedSemiBold:
            return { BinaryData::ArchivoExpandedSemiBold_ttf, BinaryData::ArchivoExpandedSemiBold_ttfSize };
        case Face::soraLight: return { BinaryData::SoraLight_ttf, BinaryData::SoraLight_ttfSize };
        case Face::soraRegular: return { BinaryData::SoraRegular_ttf, BinaryData::SoraRegular_ttfSize };
        case Face::soraMedium: return { BinaryData::SoraMedium_ttf, BinaryData::SoraMedium_ttfSize };
        case Face::soraSemiBold: return { BinaryData::SoraSemiBold_ttf, BinaryData::SoraSemiBold_ttfSize };
        case Face::monoRegular: return { BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize };
        case Face::monoMedium: return { BinaryData::JetBrainsMonoMedium_ttf, BinaryData::JetBrainsMonoMedium_ttfSize };
    }
    // Reached only by a value that is none of the enumerators; the null data then leads to a null
    // typeface.
    return { nullptr, 0 };
}

// Must equal the number of Face enumerators, which count up from 0: typeface casts indices to
// faces and back, so a new face needs a higher count here.
constexpr size_t faceCount = 10;
} // namespace

FontFile fontFile(Face face)
{
    const auto resource = resourceFor(face);
    // A size of zero or less becomes 0, so that a negative one cannot turn into a huge size_t.
    return { resource.data, resource.size > 0 ? static_cast<size_t>(resource.size) : 0u };
}

namespace
{
juce::uint32 bigEndian32(const juce::uint8* p)
{
    return juce::ByteOrder::bigEndianInt(p);
}

// JUCE 7.0.5's FreeType typeface dereferences a face FreeType refused, so data is checked first:
// an sfnt header, a table directory inside the data, and the tables every usable font has.
bool looksLikeFontFile(const void* data, size_t size)
{
    if (data == nullptr || size < 12)
        return false;

    const auto* bytes = static_cast<const juce::uint8*>(data);
    const auto version = bigEndian32(bytes);
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u /* true */)
        return false;

    const auto tables = static_cast<size_t>(juce::ByteOrder::bigEndianShort(bytes + 4));
    // The whole directory has to fit: 10 tables need 12 + 160 = 172 bytes.
    if (tables == 0 || 12 + 16 * tables > size)
        return false;

    int required = 0;
    for (size_t t = 0; t < tables; ++t)
    {
        const auto* entry = bytes + 12 + 16 * t;
        // Widened to 64 bits so that the sum below cannot wrap: offset 0xFFFFFFF0 plus length 0x20
        // would be 0x10 in 32 bits and pass the check.
        const auto offset = static_cast<juce::uint64>(bigEndian32(entry + 8));
        const auto length = static_cast<juce::uint64>(bigEndian32(entry + 12));
        if (offset + length > size)
            return false;

        // Tags are four bytes without a terminator, so the length has to be given.
        const juce::String tag(reinterpret_cast<const char*>(entry), 4);
        if (tag == "cmap" || tag == "head" || tag == "hhea" || tag == "hmtx" || tag == "maxp" || tag == "name")
            ++required;
    }
    return required == 6;
}
} // namespace

juce::Typeface::Ptr typefaceFromData(const void* data, size_t size)
{
    // Has to come before the typeface is created, because creation is where refused data does its
    // harm.
    if (!looksLikeFontFile(data, size))
        return nullptr;
    auto face = createEmbeddedTypeface(data, size);
    // An undecodable file still yields an object; a face without a name has no usable font.
    return face != nullptr && face->getName().isNotEmpty() ? face : nullptr;
}

juce::Typeface::Ptr typeface(Face face)
{
    // The first call creates the typefaces of all faces at once, and C++ runs this initialisation
    // once even if threads race. A face that failed stays null and is not tried again.
    static const auto faces = [] {
        std::array<juce::Typeface::Ptr, faceCount> created;
        for (size_t i = 0; i < faceCount; ++i)
        {
            const auto resource = resourceFor(static_cast<Face>(i));
            created[i] = typefaceFromData(resource.data, static_cast<size_t>(resource.size));
        }
        return created;
    }();
    return faces[static_cast<size_t>(face)];
}

juce::Font fontOrFallback(const juce::Typeface::Ptr& face, float height, bool boldFallback)
{
    if (face == nullptr)
        return juce::Font(height, boldFallback ? juce::Font::bold : juce::Font::plain);
    // A font made from a typeface starts at a default height, so the wanted one is set afterwards.
    return juce::Font(face).withHeight(height);
}

juce::Font archivoFont(float height)
{
    return fontOrFallback(typeface(Face::archivoRegular), height, false);
}

juce::Font archivoMediumFont(float height)
{
    return fontOrFallback(typeface(Face::archivoMedium), height, true);
}

juce::Font soraFont(float height, int weight)
{
    constexpr Face weights[] = { Face::soraLight, Face::soraRegular, Face::soraMedium, Face::soraSemiBold };
    // Weights outside 0 to 3 are clamped: -1 gives Light and 7 gives SemiBold. The fallback is
    // plain at every weight.
    return fontOrFallback(typeface(weights[juce::jlimit(0, 3, weight)]), height, false);
}

juce::Font archivoExpandedFont(float height)
{
    return fontOrFallback(typeface(Face::archivoExpandedSemiBold), height, true);
}

juce::Font monoFont(float height, bool medium)
{
    return fontOrFallback(typeface(medium ? Face::monoMedium : Face::monoRegular), height, medium);
}

juce::Font capsLabelFont(float height)
{
    // The size is reduced and the letters are spaced by a share of the font height: a height of 20
    // gives a 17.2 font with about 4.1 extra per letter.
    return soraFont(0.86f * height, 3).withExtraKerningFactor(0.24f);
}

juce::Font brandTextFont(float height)
{
    // Smaller, lighter and wider set than the caps label: a height of 20 gives a 14.8 Light font
    // with about 5 extra per letter.
    return soraFont(0.74f * height, 0).withExtraKerningFactor(0.34f);
}

} // namespace tw
