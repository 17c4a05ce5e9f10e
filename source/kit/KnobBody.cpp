// The knob body: the rendered image with shadow, bevel, rim and face shading drawn over it, so
// one image serves every accent and every state.
#include "KnobBodyCache.h"
#include "KnobState.h"
#include "Palette.h"

namespace tw
{

namespace
{
using palette::withAlpha;

juce::Rectangle<float> circle(juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre);
}

// The stroke straddles `radius`, with half its thickness inside and half outside.
void strokeRing(juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
{
    juce::Path ring;
    ring.addEllipse(circle(centre, radius));
    g.strokePath(ring, juce::PathStrokeType(thickness));
}

juce::ColourGradient diagonal(juce::Colour from, juce::Point<float> a, juce::Colour to, juce::Point<float> b)
{
    return juce::ColourGradient(from, a, to, b, false);
}

// Lays the dark strokes first and the light rim last, so the shading cannot cover the highlight.
// Line widths scale with u down to a floor, which keeps the strokes visible on very small knobs.
void paintRings(juce::Graphics& g, juce::Point<float> c, float u, bool small)
{
    // An offset along d moves x and y alike, so 15.75 u ends about 22.3 u from the centre, close
    // to the radius of the rings being coloured.
    const juce::Point<float> d(1.0f, 1.0f);

    g.setGradientFill(diagonal(juce::Colour(0xE66A625Au), c - d * 15.75f * u, withAlpha(palette::black, 0xCC / 255.0f),
                               c + d * 15.75f * u));
    strokeRing(g, c, 21.9f * u, std::max(1.3f * u, 0.9f));

    g.setGradientFill(diagonal(juce::Colours::transparentBlack, c - d * 4.5f * u, juce::Colour(0xEB000000u), c + d * 13.5f * u));
    strokeRing(g, c, 21.6f * u, std::max(1.8f * u, 1.0f));

    constexpr auto pi = juce::MathConstants<float>::pi;
    // A shade that swells and fades along the arc needs a colour per piece. The twelve pieces run
    // from 0.4 pi to 1.45 pi, and the sine takes the alpha from about 0.43 in the first to 0.94 in
    // the middle and back.
    for (int i = 0; i < 12; ++i)
    {
        const auto from = (0.4f + 1.05f * static_cast<float>(i) / 12.0f) * pi;
        const auto to = (0.4f + 1.05f * static_cast<float>(i + 1) / 12.0f) * pi;
        juce::Path arc;
        arc.addCentredArc(c.x, c.y, 21.6f * u, 21.6f * u, 0.0f, from, to, true);
        g.setColour(withAlpha(palette::black, 0.35f + 0.6f * std::sin((static_cast<float>(i) + 0.5f) * pi / 12.0f)));
        // Flat ends let neighbouring pieces meet; rounded ends would overlap and darken the joins.
        g.strokePath(arc, juce::PathStrokeType(std::max(2.4f * u, 1.2f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    const auto rimLight = juce::Colour(palette::lightAmber).interpolatedWith(juce::Colours::white, 0.4f).withAlpha(small ? 0.85f : 0.7f);
    g.setGradientFill(diagonal(rimLight, c - d * 15.75f * u, juce::Colours::transparentWhite, c + d * 3.375f * u));
    strokeRing(g, c, 22.2f * u, std::max(0.7f * u, 0.7f));
}

void paintFace(juce::Graphics& g, juce::Point<float> c, float u, bool small, bool hover)
{
    const auto faceRadius = 20.7f * u;
    const auto face = circle(c, faceRadius);
    const juce::Graphics::ScopedSaveState saved(g);
    juce::Path faceShape;
    faceShape.addEllipse(face);
    g.reduceClipRegion(faceShape);

    // The light sits up and to the left. The radial fade ends 30.015 u from it, while the far edge
    // of the face is about 34 u away, so the lower right gets no sheen.
    const juce::Point<float> lightCentre(c.x - 8.28f * u, c.y - 10.35f * u);
    juce::ColourGradient sheen(withAlpha(0xFF3D3A37u, small ? 0.95f : 0.85f), lightCentre, juce::Colour(0x000E0D0Du),
                               lightCentre.translated(30.015f * u, 0.0f), true);
    sheen.addColour(0.45, juce::Colour(0x732A2826u));
    g.setGradientFill(sheen);
    g.fillEllipse(face);

    g.setGradientFill(diagonal(juce::Colours::transparentBlack, c, juce::Colour(0x8C000000u), c.translated(7.245f * u, 20.7f * u)));
    g.fillEllipse(face);

    if (small)
    {
        juce::Path arc;
        arc.addCentredArc(c.x, c.y, 16.974f * u, 16.974f * u, 0.0f, -2.3f, -0.35f, true);
        g.setColour(juce::Colour(0x40FFFFFFu));
        g.strokePath(arc, juce::PathStrokeType(std::max(3.312f * u, 0.8f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
    }

    if (hover)
    {
        g.setColour(juce::Colour(0x0DFFFFFFu));
        g.fillEllipse(face);
    }
}
} // namespace

void paintKnobBody(juce::Graphics& g, juce::Point<float> c, float u, bool hover)
{
    if (!std::isfinite(u) || u <= 0.0f || !c.isFinite())
        return;

    // With u = 0.5 the radius is 11.25 and the knob counts as small; with u = 0.6 it is 13.5 and
    // does not.
    const auto small = 22.5f * u < 13.0f;

    g.setColour(juce::Colour(0xA6000000u));
    g.fillEllipse(circle(c.translated(0.0f, 1.3f * u), 23.4f * u));

    // The image spans the whole 60-unit design, margin included. The drawn fallback puts its body
    // at 0.375 of the side, which is the same 22.5 units.
    const auto diameter = 60.0f * u;
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Asks for physical pixels: u = 1 on a display scale of 2 gives 120.
    const auto pixels = juce::roundToInt(juce::jlimit(0.0f, 4096.0f, diameter * pixelScale));
    const auto body = getKnobBodyImage(pixels);
    {
        const juce::Graphics::ScopedSaveState saved(g);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        // The shadow's colour is still set and is partly transparent; without this the image would
        // be drawn at that alpha.
        g.setOpacity(1.0f);
        g.drawImage(body, circle(c, diameter / 2.0f), juce::RectanglePlacement::stretchToFit);
    }

    paintRings(g, c, u, small);
    paintFace(g, c, u, small, hover);
}

} // namespace tw
