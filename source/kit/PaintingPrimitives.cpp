/*
 * Draws the kit's shared shapes straight into the caller's juce::Graphics and keeps no state
 * between calls. Cards and chips are built back to front from translucent layers, so the order of
 * the fills decides the look. A clip lives inside a saved state and ends with it, but the colour,
 * gradient or font set last stays in the Graphics, so callers set their own before drawing on.
 */
#include "PaintingPrimitives.h"

#include "Fonts.h"
#include "Palette.h"

namespace tw
{

namespace
{
juce::ColourGradient vertical(juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    return juce::ColourGradient(top, 0.0f, y0, bottom, 0.0f, y1, false);
}
} // namespace

void drawFocusRing(juce::Graphics& g, juce::Rectangle<float> area)
{
    // The stroke is 1.2 thick and centred on its path, so an inset of half that keeps it inside
    // the area. A 20 by 20 area gives a ring of 18.8 with radius 9.4, a circle; a side of 1.2 or
    // less leaves nothing to draw.
    const auto ring = area.reduced(0.6f);
    if (ring.isEmpty())
        return;
    g.setColour(juce::Colour(palette::accentAmber));
    g.drawRoundedRectangle(ring, std::min(ring.getWidth(), ring.getHeight()) / 2.0f, 1.2f);
}

namespace
{
// Four shadow layers, each a little larger and lower, darkest nearest. Where all four overlap
// (most of the panel) one fill of their combined darkness stands for the four: a panel's shadow
// then costs about one fill of its area instead of four.
void drawPanelShadow(juce::Graphics& g, juce::Rectangle<float> area, float s, float radius)
{
    constexpr int layers = 4;
    juce::Rectangle<float> shadows[layers];
    float radii[layers], alphas[layers];
    // Starts far larger than the layers, so that the first intersection yields the first layer's
    // inset rectangle.
    auto core = area.expanded(1.0e6f);
    auto throughAll = 1.0f; // what the four layers let through where they overlap
    for (int i = 0; i < layers; ++i)
    {
        const auto spread = static_cast<float>(i + 1) * s;
        // With s = 1 the first layer reaches 1 beyond the sides and 2.5 below the area, the last
        // one 4 and 9.1; their tops lie 0.5 and 1.1 below the area's top edge.
        shadows[i] = { area.getX() - spread, area.getY() - spread + (1.2f * static_cast<float>(i) + 1.5f) * s,
                       area.getWidth() + 2.0f * spread, area.getHeight() + 2.0f * spread };
        radii[i] = spread + radius;
        alphas[i] = 0.3f - 0.065f * static_cast<float>(i);
        // Inset by 0.3 of the corner radius, a rectangle lies inside its rounded one.
        core = core.getIntersection(shadows[i].reduced(0.3f * radii[i]));
        // Light passes the layers one after another, so their shares multiply: 0.7 · 0.765 · 0.83
        // · 0.895 is about 0.398, and the core is later filled with alpha 0.602.
        throughAll *= 1.0f - alphas[i];
    }

    for (int i = 0; i < layers; ++i)
    {
        // When the area is too small for a common core, each layer is filled whole and the last
        // fill is skipped.
        juce::Path rim;
        rim.addRoundedRectangle(shadows[i], radii[i]);
        if (!core.isEmpty())
            rim.addRectangle(core);
        rim.setUsingNonZeroWinding(false); // the core is a hole
        g.setColour(palette::withAlpha(palette::black, alphas[i]));
        g.fillPath(rim);
    }
    if (!core.isEmpty())
    {
        g.setColour(palette::withAlpha(palette::black, 1.0f - throughAll));
        g.fillRect(core);
    }
}
} // namespace

void drawPanelCard(juce::Graphics& g, juce::Rectangle<float> area, float s, bool withShadow)
{
    if (area.isEmpty())
        return;

    const auto radius = 9.0f * s;
    if (withShadow)
        drawPanelShadow(g, area, s, radius);

    // The body is not opaque (alpha 0xE0 to 0xF0), so a shadow filled beneath it shows through.
    g.setGradientFill(vertical(palette::withAlphaByte(palette::panelTop, 0xE0), area.getY(),
                               palette::withAlphaByte(palette::panelBottom, 0xF0), area.getBottom()));
    g.fillRoundedRectangle(area, radius);

    {
        // The clip holds the sheen inside the rounded corners. It has to end with this block, or
        // it would apply to the rim and the accent line too.
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path body;
        body.addRoundedRectangle(area, radius);
        g.reduceClipRegion(body);
        const auto sheenHeight = 26.0f * s;
        g.setGradientFill(vertical(palette::withAlphaByte(palette::white, 0x0B), area.getY(), juce::Colours::transparentWhite,
                                   area.getY() + sheenHeight));
        g.fillRect(area.withHeight(sheenHeight));
    }

    // At least one physical pixel: with s = 0.5 on a pixel scale of 2, 0.375 gives way to 0.5.
    const auto rim = std::max(0.75f * s, 1.0f / std::max(g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f));
    g.setColour(palette::withAlphaByte(palette::white, 0x11));
    g.drawRoundedRectangle(area.reduced(rim * 0.5f), radius, rim);

    // The accent line runs between the corner curves, so a card no wider than two radii has none.
    const auto lineLeft = area.getX() + radius, lineRight = area.getRight() - radius;
    if (lineRight > lineLeft)
    {
        juce::ColourGradient accent(palette::withAlphaByte(palette::lightAmber, 0), lineLeft, 0.0f,
                                    palette::withAlphaByte(palette::lightAmber, 0), lineRight, 0.0f, false);
        accent.addColour(0.3, palette::withAlphaByte(palette::lightAmber, 0x33));
        accent.addColour(0.7, palette::withAlphaByte(palette::lightAmber, 0x14));
        g.setGradientFill(accent);
        g.fillRect(juce::Rectangle<float>(lineLeft, area.getY(), lineRight - lineLeft, rim));
    }
}

void drawChip(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour accent, bool active,
              const juce::String& text, const juce::Font& font, float lineWidth)
{
    if (area.isEmpty())
        return;

    g.setColour(palette::withAlphaByte(palette::black, 0x59));
    g.fillRoundedRectangle(area.translated(0.0f, lineWidth), cornerRadius);

    // These alphas replace the accent's own. An active chip fades from 0.3 at the top to 0.12 at
    // the bottom, an idle one from 0.06 to 0.024.
    const auto tint = active ? 0.3f : 0.06f;
    g.setGradientFill(vertical(accent.withAlpha(tint), area.getY(), accent.withAlpha(0.4f * tint), area.getBottom()));
    g.fillRoundedRectangle(area, cornerRadius);

    g.setColour(accent.withAlpha(active ? 0.8f : 0.24f));
    g.drawRoundedRectangle(area.reduced(0.5f), cornerRadius, std::max(0.9f * lineWidth, 1.0f));

    auto textColour = juce::Colour(palette::dim);
    if (active)
    {
        // The cast picks the overload that takes an alpha byte; a plain int would match the float
        // one equally well and not compile.
        g.setColour(accent.brighter(0.4f).withAlpha(static_cast<juce::uint8>(0xD9)));
        g.fillRect(juce::Rectangle<float>(area.getX() + cornerRadius, area.getY() + 0.5f,
                                          std::max(area.getWidth() - 2.0f * cornerRadius, 0.0f), std::max(lineWidth, 1.0f)));
        {
            const juce::Graphics::ScopedSaveState saved(g);
            juce::Path chip;
            chip.addRoundedRectangle(area, cornerRadius);
            g.reduceClipRegion(chip);
            g.setGradientFill(vertical(palette::withAlphaByte(palette::white, 0x1A), area.getY(), juce::Colours::transparentWhite,
                                       area.getCentreY()));
            g.fillRect(area.withHeight(area.getHeight() * 0.5f));
        }
        // Here the accent's own alpha counts, unlike in the fills: a half-transparent accent gives
        // half-transparent text.
        textColour = accent.brighter(0.35f).withAlpha(accent.getAlpha());
    }

    g.setColour(textColour);
    g.setFont(font);
    g.drawText(text, area, juce::Justification::centred, false);
}

void drawSectionTitle(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s,
                      juce::Justification justification, int level)
{
    const auto upper = text.toUpperCase();
    auto font = capsLabelFont(11.5f * s);
    // Measured in capitals, since those are drawn. With s = 1, a title 115 wide in an area of 100
    // asks for size 10; one 230 wide would need 5 and stops at 9.
    const auto width = font.getStringWidthFloat(upper);
    if (width > area.getWidth() && area.getWidth() > 0.0f)
        font = capsLabelFont(std::max(area.getWidth() * 11.5f * s / width, 9.0f * s));

    g.setColour(juce::Colour(level == 1 ? palette::levelOneTitle : palette::secondaryText));
    g.setFont(font);
    g.drawText(upper, area, justification, level != 1);
}

} // namespace tw
