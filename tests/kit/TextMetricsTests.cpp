// Text has the same size on every system: the embedded faces measured at sizes the editor uses at
// scale 1, against the figures the Linux build draws with. The Windows suite runs this file too.
#include "kit/EmbeddedTypeface.h"
#include "kit/Fonts.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

namespace
{

// Vertical figures are relative to a baseline at y = 0, so a top is negative and a bottom
// positive.
struct TextCase
{
    const char* name;
    juce::Font font;
    const char* text;
    float width;     // advance width in pixels
    float inkTop;    // ink above the baseline (negative: upwards)
    float inkBottom; // ink below the baseline
};

struct Measured
{
    float width, inkTop, inkBottom;
};

// Puts the baseline at the origin, so the box's top and bottom can be used directly as offsets.
// The width comes from the font's own advance sum, not from the box.
Measured measure(const juce::Font& font, const char* text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    // The -1 takes in all glyphs. JUCE builds the box from ascent and descent, not outlines: for
    // the title 13.09 + 3.91 = 17.00, the font height.
    const auto ink = glyphs.getBoundingBox(0, -1, true);
    return { font.getStringWidthFloat(text), ink.getY(), ink.getBottom() };
}

TEST(TextMetrics, EmbeddedFacesMeasureAsOnLinux)
{
    const TextCase cases[] = {
        { "title", tw::soraFont(17.0f, 0).withExtraKerningFactor(0.3f), "VELORIN", 96.99f, -13.09f, 3.91f },
        { "caption", tw::capsLabelFont(11.0f), "PRE-DELAY", 64.30f, -7.28f, 2.18f },
        { "value", tw::archivoMediumFont(12.0f), "12.00 kHz", 49.90f, -9.68f, 2.32f },
        { "help", tw::archivoFont(12.5f), "Randomize only this section", 142.68f, -10.09f, 2.41f },
        { "help name", tw::archivoExpandedFont(11.0f), "Shimmer", 53.36f, -8.88f, 2.12f },
        { "preset", tw::soraFont(13.0f, 2), "Morning Haze", 72.51f, -10.01f, 2.99f },
        { "numbers", tw::monoFont(11.0f, false), "-60 dB 0.42", 55.00f, -8.50f, 2.50f },
        { "italic", juce::Font(tw::typeface(tw::Face::archivoItalic)).withHeight(12.0f), "Ascending Mist", 75.25f, -9.68f, 2.32f },
    };
    for (const auto& c : cases)
    {
        const auto m = measure(c.font, c.text);
        // One pixel is allowed over the whole string but only half a pixel vertically, where a
        // small shift moves the entire line.
        EXPECT_NEAR(m.width, c.width, 1.0f) << c.name;
        EXPECT_NEAR(m.inkTop, c.inkTop, 0.5f) << c.name;
        EXPECT_NEAR(m.inkBottom, c.inkBottom, 0.5f) << c.name;
    }
}

TEST(TextMetrics, LineHeightsAreReadFromTheFontFiles)
{
    const auto sora = tw::readVerticalMetrics(BinaryData::SoraRegular_ttf, BinaryData::SoraRegular_ttfSize);
    EXPECT_EQ(sora.hheaAscender, 970);
    EXPECT_EQ(sora.hheaDescender, -290);
    EXPECT_EQ(sora.winAscent, 1220);
    EXPECT_EQ(sora.winDescent, 320);
    // (1220 + 320) / (970 + 290) = 1540 / 1260, about 1.22: the descender counts by its size
    // although it is stored as negative.
    EXPECT_NEAR(sora.winToHheaRatio(), 1540.0f / 1260.0f, 1e-6f);

    const auto mono = tw::readVerticalMetrics(BinaryData::JetBrainsMonoRegular_ttf, BinaryData::JetBrainsMonoRegular_ttfSize);
    EXPECT_EQ(mono.winToHheaRatio(), 1.0f);

    // Seven bytes with the terminating zero, too few to hold any metrics. Unreadable data must
    // give the neutral ratio 1, and so must a null pointer with size 0.
    const char truncated[] = "\0\1\0\0\0\1";
    EXPECT_EQ(tw::readVerticalMetrics(truncated, sizeof(truncated)).winToHheaRatio(), 1.0f);
    EXPECT_EQ(tw::readVerticalMetrics(nullptr, 0).winToHheaRatio(), 1.0f);
}

} // namespace
