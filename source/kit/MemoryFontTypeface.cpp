/*
 * Builds a JUCE typeface from font bytes in memory, reading the outlines through FreeType.
 * createMemoryFontTypeface opens a face and hands it to a MemoryFontTypeface, which owns it until
 * its destructor. Glyphs are added on demand: when JUCE asks for a character the typeface does not
 * hold, loadGlyphIfPossible converts outline, advance and kerning to fractions of the font's
 * height. The mutex in the shared Library is held while faces are opened, read and closed; it is
 * not recursive, so code running under it must not lock again.
 */
#include "MemoryFontTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace tw
{

namespace
{
// One FreeType library for the process, as JUCE keeps one; every face and glyph load goes
// through the lock (FreeType's library and faces are not for several threads at once).
struct Library
{
    Library()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~Library()
    {
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    std::mutex lock;
};

Library& freeType()
{
    static Library shared;
    return shared;
}

class MemoryFontTypeface : public juce::CustomTypeface
{
public:
    explicit MemoryFontTypeface(FT_Face faceToUse) : face(faceToUse)
    {
        // Runs under the lock that createMemoryFontTypeface holds. A font without a Unicode map
        // falls back to its first one.
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
        // FreeType's descender is normally negative, so the difference is the full height: 800 and
        // -200 give 1000, and an ascent of 0.8.
        setCharacteristics(face->family_name, face->style_name,
                           static_cast<float>(face->ascender) / static_cast<float>(face->ascender - face->descender), L' ');
    }

    ~MemoryFontTypeface() override
    {
        const std::lock_guard<std::mutex> guard(freeType().lock);
        FT_Done_Face(face);
    }

    bool loadGlyphIfPossible(juce::juce_wchar character) override
    {
        const std::lock_guard<std::mutex> guard(freeType().lock);
        const auto glyphIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
        // No size is set on the face, so the glyph is read unscaled, in font units.
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        const auto scale = 1.0f / static_cast<float>(face->ascender - face->descender);
        juce::Path shape;
        if (!outlineToPath(face->glyph->outline, scale, shape))
            return false;
        // addGlyph has to come before the kerning, because JUCE attaches pairs to a glyph the
        // typeface already holds.
        addGlyph(character, shape, static_cast<float>(face->glyph->metrics.horiAdvance) * scale);
        if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
            addKerning(static_cast<juce::uint32>(character), glyphIndex);
        return true;
    }

private:
    // The outline's contours as a path, y pointing down, scaled to the font's height: on-curve
    // points are line ends, conic off-curve points quadratic controls (two in a row imply the
    // on-curve point between them), cubic ones come in pairs.
    static bool outlineToPath(const FT_Outline& outline, float scaleX, juce::Path& shape)
    {
        const auto scaleY = -scaleX;
        const auto point = [&](int i) { return juce::Point<float>(scaleX * static_cast<float>(outline.points[i].x),
                                                                  scaleY * static_cast<float>(outline.points[i].y)); };
        const auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };
        for (int c = 0; c < outline.n_contours; ++c)
        {
            const int first = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int last = outline.contours[c];
            for (int p = first; p <= last; ++p)
            {
                const auto here = point(p);
                if (p == first)
                {
                    // A contour may begin with a control point. The path then starts at the last
                    // point if that is on the curve, otherwise halfway between the two, and the
                    // control itself is still drawn below.
                    if (tag(p) == FT_CURVE_TAG_CONIC)
                    {
                        auto start = point(last);
                        if (tag(last) != FT_CURVE_TAG_ON)
                            start = (here + start) * 0.5f;
                        shape.startNewSubPath(start);
                    }
                    else
                        shape.startNewSubPath(here);
                }

                if (tag(p) == FT_CURVE_TAG_ON)
                {
                    if (p != first)
                        shape.lineTo(here);
                }
                else if (tag(p) == FT_CURVE_TAG_CONIC)
                {
                    const auto next = p == last ? first : p + 1;
                    auto end = point(next);
                    // For points on, off, off, on, the first control's curve ends halfway to the
                    // second, which stays for the next pass. The second's curve ends on the last
                    // point, which ++p skips because the path has already reached it.
                    if (tag(next) == FT_CURVE_TAG_CONIC)
                        end = (here + end) * 0.5f;
                    else
                        ++p;
                    shape.quadraticTo(here, end);
                }
                else if (tag(p) == FT_CURVE_TAG_CUBIC)
                {
                    const auto next1 = p + 1;
                    const auto next2 = p == last - 1 ? first : p + 2;
                    // p >= last is tested first so that no tag past the contour is read. A
                    // malformed run rejects the whole glyph.
                    if (p >= last || tag(next1) != FT_CURVE_TAG_CUBIC || tag(next2) != FT_CURVE_TAG_ON)
                        return false;
                    shape.cubicTo(here, point(next1), point(next2));
                    p += 2;
                }
            }
            shape.closeSubPath();
        }
        return true;
    }

    void addKerning(juce::uint32 character, FT_UInt glyphIndex)
    {
        const auto height = static_cast<float>(face->ascender - face->descender);
        FT_UInt rightGlyph = 0;
        auto rightCharacter = FT_Get_First_Char(face, &rightGlyph);
        // Index 0 marks the end of the character map, which is walked in full for each glyph
        // loaded from a font with kerning. Distances come in font units: -50 at a height of 1000
        // is stored as -0.05.
        while (rightGlyph != 0)
        {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair(static_cast<juce::juce_wchar>(character), static_cast<juce::juce_wchar>(rightCharacter),
                               static_cast<float>(kerning.x) / height);
            rightCharacter = FT_Get_Next_Char(face, rightCharacter, &rightGlyph);
        }
    }

    FT_Face face;
};
} // namespace

juce::Typeface::Ptr createMemoryFontTypeface(const void* data, size_t size)
{
    auto& shared = freeType();
    const std::lock_guard<std::mutex> guard(shared.lock);
    FT_Face face = nullptr;
    // FreeType reads the caller's bytes in place without copying them, so they must outlive the
    // typeface. If FreeType did not start, the data is null or the font cannot be opened, the
    // result is nullptr.
    if (shared.library == nullptr || data == nullptr
        || FT_New_Memory_Face(shared.library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0, &face) != 0)
        return nullptr;
    return new MemoryFontTypeface(face);
}

} // namespace tw
