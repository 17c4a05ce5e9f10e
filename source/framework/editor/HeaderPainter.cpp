/*
 * Paints the header in three layers: the band with its rule, the titles from the left, the brand
 * from the right. Sizes are design units multiplied by the scale s, and what is shown depends on
 * the width with the scale divided out, so an enlarged editor keeps the same elements. The
 * measuring functions repeat the arithmetic of the painting ones, so a changed gap or font size
 * has to be changed in both.
 */
#include "HeaderPainter.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <cmath>

namespace ambient
{

namespace
{
using namespace tw::palette;

const juce::String brandText { "QUILLFERN AUDIO" };

juce::Colour lightened(juce::Colour c)
{
    // Keeps 62.5% of the distance to white: 0 becomes 95 and 255 stays 255. The result is opaque,
    // whatever the alpha of the colour passed in.
    auto lighten = [](juce::uint8 v) { return static_cast<juce::uint8>(255.0 - (255.0 - v) * 0.625); };
    return juce::Colour(lighten(c.getRed()), lighten(c.getGreen()), lighten(c.getBlue()));
}

void paintBand(juce::Graphics& g, juce::Rectangle<float> area, float t)
{
    g.setGradientFill(juce::ColourGradient(withAlphaByte(black, 0xA8), area.getX(), area.getY(),
                                           withAlphaByte(black, 0x75), area.getX(), area.getBottom(), false));
    g.fillRect(area);

    // Both ends share one y, so the colour changes along x only: clear at the edges, strongest at
    // 18% of the width, then fading slowly to the right.
    juce::ColourGradient rule(withAlphaByte(lightAmber, 0), area.getX(), 0.0f, withAlphaByte(lightAmber, 0),
                              area.getRight(), 0.0f, false);
    rule.addColour(0.18, withAlphaByte(lightAmber, 0x4C));
    rule.addColour(0.82, withAlphaByte(lightAmber, 0x1F));
    g.setGradientFill(rule);
    g.fillRect(juce::Rectangle<float>(area.getX(), area.getBottom() - t, area.getWidth(), t));
}

bool showsSubtitle(float width, float s, const HeaderTexts& texts)
{
    // A width of 1350 at scale 1.5 counts as 900 and shows the subtitle. The floor of 0.01 avoids
    // a division by a zero scale. Painting and headerTitlesRight both ask here, so they agree on
    // whether the subtitle is there.
    return width / std::max(s, 0.01f) >= taglineDesignWidth && texts.subtitle.isNotEmpty();
}

void paintTitles(juce::Graphics& g, juce::Rectangle<float> area, float s, float t, const HeaderTexts& texts)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto title = texts.title.toUpperCase();
    const auto titleFont = headerTitleFont(std::min(0.5f * h, 17.0f * s));
    const auto titleWidth = titleFont.getStringWidthFloat(title);
    g.setColour(juce::Colour(cream));
    g.setFont(titleFont);
    g.drawText(title, juce::Rectangle<float>(x + 14.0f * s, y, titleWidth + 4.0f, h), juce::Justification::centredLeft,
               false);

    if (!showsSubtitle(w, s, texts))
        return;

    // This is where the subtitle starts, not the line: the line is drawn 7 units before it, in the
    // middle of the 14-unit gap after the title.
    const auto dividerX = x + 14.0f * s + titleWidth + 14.0f * s;
    g.setColour(withAlphaByte(lightAmber, 0x40));
    g.fillRect(juce::Rectangle<float>(dividerX - 7.0f * s, y + 0.5f * h - 6.0f * s, t, 12.0f * s));

    const auto subtitle = texts.subtitle.toUpperCase();
    const auto subtitleFont = headerSubtitleFont(10.0f * s);
    g.setColour(juce::Colour(mutedOnDark));
    g.setFont(subtitleFont);
    g.drawText(subtitle, juce::Rectangle<float>(dividerX, y, subtitleFont.getStringWidthFloat(subtitle) + 4.0f, h),
               juce::Justification::centredLeft, false);
}

void paintBrand(juce::Graphics& g, juce::Rectangle<float> area, float s)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (w / std::max(s, 0.01f) >= brandLogoDesignWidth)
    {
        const auto textHeight = std::min(0.42f * h, 12.5f * s);
        const auto logoWidth = brandLogoWidth(textHeight);
        drawBrandLogo(g, { x + w - 12.0f * s - logoWidth, y + 0.5f * h - 0.5f * textHeight, logoWidth, textHeight },
                      withAlphaByte(cream, 0xD1), juce::Justification::right);
        return;
    }
    // The box of 32.2 by 14 has the mark's own proportion of 2.3 to 1, so the mark fills it and
    // ends 12 units from the right edge.
    drawBrandMark(g, { x + w - 12.0f * s - 32.2f * s, y + 0.5f * h - 7.0f * s, 32.2f * s, 14.0f * s },
                  juce::Colour(brandMark));
}
} // namespace

float headerTitlesRight(juce::Rectangle<float> area, float s, const HeaderTexts& texts)
{
    // Measured from the band's left edge, without area.getX(). The 14-unit gaps and both font
    // sizes must match paintTitles, or whatever relies on this width will be off.
    auto right = 14.0f * s
                 + headerTitleFont(std::min(0.5f * area.getHeight(), 17.0f * s)).getStringWidthFloat(texts.title.toUpperCase());
    if (showsSubtitle(area.getWidth(), s, texts))
        right += 14.0f * s + headerSubtitleFont(10.0f * s).getStringWidthFloat(texts.subtitle.toUpperCase());
    return right;
}

juce::Font headerTitleFont(float height)
{
    // The tracking is a fraction of the font height and part of the font, so measured widths
    // include it.
    return tw::soraFont(height, 0).withExtraKerningFactor(0.3f);
}

juce::Font headerSubtitleFont(float height)
{
    return tw::soraFont(height, 1).withExtraKerningFactor(0.26f);
}

void paintHeader(juce::Graphics& g, juce::Rectangle<float> area, float s, const HeaderTexts& texts)
{
    if (area.isEmpty())
        return;
    const auto t = std::max(0.75f * s, 1.0f);
    paintBand(g, area, t);
    paintTitles(g, area, s, t, texts);
    paintBrand(g, area, s);
}

float brandLogoWidth(float textHeight)
{
    // The 3.0 is the mark's 2.3 and the gap's 0.7 from drawBrandLogo; if they drift apart, the
    // logo no longer fits the width asked for.
    return tw::brandTextFont(textHeight).getStringWidthFloat(brandText) + 3.0f * textHeight;
}

float drawBrandLogo(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour,
                    juce::Justification justification)
{
    const auto h = area.getHeight();
    const auto font = tw::brandTextFont(h);
    const auto textWidth = font.getStringWidthFloat(brandText);
    const auto markWidth = 2.3f * h, gap = 0.7f * h;
    // In an area too narrow for the logo only the text's box shrinks; the mark and the gap keep
    // their size.
    const auto total = std::min(markWidth + gap + textWidth, area.getWidth());

    auto left = area.getX();
    if (justification.testFlags(juce::Justification::right))
        left = area.getRight() - total;
    else if (justification.testFlags(juce::Justification::horizontallyCentred))
        left = area.getCentreX() - 0.5f * total;

    // The mark starts a tenth of the height above the text's box and is 1.1 times as high, so both
    // end on the same bottom line.
    drawBrandMark(g, { left, area.getY() - 0.1f * h, markWidth, 1.1f * h }, juce::Colour(brandMark));
    g.setColour(textColour);
    g.setFont(font);
    g.drawText(brandText, juce::Rectangle<float>(left + markWidth + gap, area.getY(), total - markWidth - gap, h),
               juce::Justification::centredLeft, false);
    return total;
}

void drawBrandMark(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    if (g.getClipBounds().isEmpty())
        return;

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The strokes divide by h further down, so a flat area has to end here.
    if (h <= 0.0f || w <= 0.0f)
        return;
    const auto b = std::min(w, 2.3f * h);
    const auto k = std::max(0.045f * h, 0.7f);
    const auto light = lightened(colour);
    auto at = [&](float fx, float fy) { return juce::Point<float>(x + fx * b, y + fy * h); };

    for (int i = 0; i < 9; ++i)
    {
        // Runs from -0.5 to 0.5 in steps of 0.125; stroke 4 has t = 0 and is the centre line the
        // others fan around.
        const auto t = 0.125f * static_cast<float>(i) - 0.5f;
        // The outermost strokes are off the centre line by 0.17 of the height at most, and by a
        // fifth of that where they start. The offset's sign changes from one bend to the next
        // below, so the strokes cross between the bends instead of running parallel.
        const auto u = 0.34f * h * t, v = 0.2f * u;
        const auto uh = u / h, vh = v / h;

        juce::Path stroke;
        stroke.startNewSubPath(x, y + 0.7f * h + v);
        stroke.cubicTo(at(0.10f, 0.42f + 0.8f * uh), at(0.18f, 0.10f + uh), at(0.30f, 0.14f + 0.6f * uh));
        stroke.cubicTo(at(0.42f, 0.18f - 0.4f * uh), at(0.44f, 0.86f - uh), at(0.56f, 0.80f - 0.6f * uh));
        stroke.cubicTo(at(0.66f, 0.76f + 0.4f * uh), at(0.72f, 0.12f + uh), at(0.84f, 0.20f + 0.6f * uh));
        stroke.cubicTo(at(0.92f, 0.26f), at(0.96f, 0.52f - 0.4f * uh), at(1.00f, 0.62f - vh));

        // Fades and thins the strokes outwards: r is 1 in the centre and 0.3 at the edge, which
        // takes the middle alpha from 1.0 to 0.545, the end alpha from 0.65 to 0.3 and the width
        // from 1.2k to 0.78k.
        const auto r = 1.0f - 1.4f * std::abs(t);
        const auto endAlpha = 0.5f * r + 0.15f, midAlpha = 0.65f * r + 0.35f;
        juce::ColourGradient fill(colour.withAlpha(endAlpha), x, 0.0f, colour.withAlpha(endAlpha), x + b, 0.0f, false);
        fill.addColour(0.25, light.withAlpha(midAlpha));
        fill.addColour(0.8, light.withAlpha(midAlpha));
        g.setGradientFill(fill);
        g.strokePath(stroke, juce::PathStrokeType((0.6f * r + 0.6f) * k, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

} // namespace ambient
