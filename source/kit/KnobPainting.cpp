// The dial of a knob, layer by layer, from a 60-unit design. Angles follow JUCE's convention:
// 0 at twelve o'clock, growing clockwise.
#include "ComponentHints.h"
#include "KnobLayerCache.h"
#include "KnobState.h"
#include "Palette.h"

namespace tw
{

namespace
{
using palette::withAlpha;

// The drawing surface with the knob's centre and unit, so that the layer painters can work in
// angles and radii. It holds a reference to the Graphics and must not outlive it.
struct Dial
{
    juce::Graphics& g;
    float cx, cy, u;

    juce::Point<float> at(float angle, float radius) const
    {
        // Angle 0 gives the point straight above the centre and pi / 2 the one to its right, as y
        // grows downwards.
        return { cx + radius * std::sin(angle), cy - radius * std::cos(angle) };
    }

    // An arc stroked with flat ends is an annular sector: filled directly, it is the same shape
    // without the cost of stroking a hundred short segments.
    juce::Path arcBand(float radius, float from, float to, float width) const
    {
        juce::Path band;
        const auto outer = radius + width / 2.0f, inner = std::max(radius - width / 2.0f, 0.0f);
        // JUCE takes the hole as a share of the outer radius: radius 25.2 and width 2.4 make a
        // band from 24 to 26.4, a share of about 0.91.
        band.addPieSegment(cx - outer, cy - outer, 2.0f * outer, 2.0f * outer, std::min(from, to), std::max(from, to), inner / outer);
        return band;
    }

    void strokeArc(float radius, float from, float to, float width, juce::Colour colour) const
    {
        // Turns away empty arcs, and keeps the outer radius above zero for the division in
        // arcBand.
        if (std::abs(to - from) < 0.001f || width <= 0.0f || radius <= 0.0f)
            return;
        g.setColour(colour);
        g.fillPath(arcBand(radius, from, to, width));
    }

    // A radial line from r0 to r1 at an angle, as the shape its stroke would cover: a bar with flat
    // ends, or a capsule for rounded ends. Filling the shape skips JUCE's stroker.
    juce::Path radialLine(float angle, float r0, float r1, float width, bool rounded, float dy = 0.0f) const
    {
        // Rounded ends reach half the width past r0 and r1, as a stroke's round caps would.
        const auto cap = rounded ? width / 2.0f : 0.0f;
        juce::Path line;
        if (rounded)
            line.addRoundedRectangle(-width / 2.0f, -r1 - cap, width, r1 - r0 + 2.0f * cap, cap);
        else
            line.addRectangle(-width / 2.0f, -r1, width, r1 - r0);
        // The line is built pointing straight up, then turned. `dy` is added after the turn, so a
        // shadow falls downwards whatever the angle.
        line.applyTransform(juce::AffineTransform::rotation(angle).translated(cx, cy + dy));
        return line;
    }

    void fillDot(juce::Point<float> centre, float diameter, juce::Colour colour) const
    {
        g.setColour(colour);
        g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre(centre));
    }
};

// A state whose numbers cannot be trusted (a property written from elsewhere) is made safe here,
// so the painter never draws from NaN.
KnobState sanitised(KnobState state)
{
    // The test for finite values comes before the limit, because limiting a NaN would leave it a
    // NaN.
    const auto finiteOr = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    state.position = juce::jlimit(0.0f, 1.0f, finiteOr(state.position, 0.0f));
    state.origin = juce::jlimit(0.0f, 1.0f, finiteOr(state.origin, 0.0f));
    state.defaultPosition = juce::jlimit(0.0f, 1.0f, finiteOr(state.defaultPosition, 0.0f));
    state.varyRange = juce::jlimit(0.0f, 1.0f, finiteOr(state.varyRange, 0.0f));
    state.varyLive = juce::jlimit(-1.0f, 1.0f, finiteOr(state.varyLive, 0.0f));
    if (state.modulation)
    {
        state.modulation->depth = juce::jlimit(-1.0f, 1.0f, finiteOr(state.modulation->depth, 0.0f));
        state.modulation->value = juce::jlimit(-1.0f, 1.0f, finiteOr(state.modulation->value, 0.0f));
    }
    return state;
}

void paintTicksAndDefault(const Dial& d, const KnobState& state, float thetaDefault, float hairline)
{
    const auto u = d.u;
    const auto tickColour = state.hover ? juce::Colour(palette::secondaryText) : withAlpha(palette::dim, 0.7f);
    juce::Path ticks;
    for (const auto angle : { state.startAngle, state.endAngle })
        if (std::abs(angle - thetaDefault) >= 0.05f)
            ticks.addPath(d.radialLine(angle, 27.0f * u, 28.0f * u, std::max(u, hairline), false));
    d.g.setColour(tickColour);
    d.g.fillPath(ticks);

    const auto dm = std::max(2.3f * u, 1.8f);
    const auto markerColour = state.atDefault ? juce::Colour(palette::lightAmber).interpolatedWith(juce::Colour(palette::cream), 0.5f)
                                              : withAlpha(palette::lightAmber, 0.45f);
    // Half the diameter is added so that the dot sits on the track's outer edge: the track ends at
    // 25.2 + 1.2 = 26.4 units.
    d.fillDot(d.at(thetaDefault, 26.4f * u + dm / 2.0f), dm, markerColour);
}

// Paints from the bottom up: the well, the body's drop shadow, a faint light edge, then the track.
// It is drawn through the layer cache, so nothing here may depend on the knob's value.
void paintWellAndTrack(const Dial& d, float from, float to)
{
    auto& g = d.g;
    const auto u = d.u, cx = d.cx, cy = d.cy;

    const auto well = 23.4f * u;
    g.setGradientFill(juce::ColourGradient(withAlpha(palette::black, 0.2f), cx, cy - well, withAlpha(palette::black, 0.55f), cx,
                                           cy + well, false));
    g.fillEllipse(cx - well, cy - well, 2.0f * well, 2.0f * well);

    const auto shadowRadius = 25.2f * u;
    const juce::Point<float> shadowCentre(cx + 0.9f * u, cy + 2.2f * u);
    juce::ColourGradient shadow(withAlpha(palette::black, 0.85f), shadowCentre, juce::Colours::transparentBlack,
                                shadowCentre.translated(shadowRadius, 0.0f), true);
    shadow.addColour(0.8, withAlpha(palette::black, 0.6f));
    g.setGradientFill(shadow);
    g.fillEllipse(juce::Rectangle<float>(2.0f * shadowRadius, 2.0f * shadowRadius).withCentre(shadowCentre));

    d.strokeArc(well, -2.2f, 0.6f, std::max(0.7f * u, 0.6f), withAlpha(palette::white, 0.05f));

    // This dark groove is wider than the track laid over it, so 0.54 units of it stay visible on
    // each side.
    d.strokeArc(25.2f * u, from, to, 3.48f * u, withAlpha(palette::black, 0.55f));
    d.strokeArc(27.072f * u, from, to, std::max(0.6f * u, 0.6f), withAlpha(palette::white, 0.06f));
    d.strokeArc(25.2f * u, from, to, 2.4f * u, juce::Colour(palette::knobTrack));
    // Shades the track's inner part, from 24 to 24.96 units.
    d.strokeArc(24.48f * u, from, to, 0.96f * u, withAlpha(palette::black, 0.16f));
}

// The glow under the value arc: five concentric arcs of growing width in the arc's colour.
void paintGlow(const Dial& d, float from, float to, juce::Colour colour, float alpha)
{
    // The arcs share a centre line, so their alphas add up there and thin out towards the edges:
    // five layers at 0.06 come to about 0.27 in the middle.
    for (int i = 0; i < 5; ++i)
        d.strokeArc(25.2f * d.u, from, to, 2.4f * d.u * (1.2f + 0.25f * static_cast<float>(i)), colour.withAlpha(alpha));
}

// Half the width of the widest glow arc.
float glowHalfWidth(float unit)
{
    // Repeats the width of the last step in paintGlow and must change with it, or the band would
    // cut the glow or carry an empty margin. It comes to 2.64 units.
    return 1.2f * unit * (1.2f + 0.25f * 4.0f);
}

void paintValueArc(const Dial& d, const KnobState& state, int role, float theta, float thetaOrigin)
{
    // At its origin the knob has no arc and no end dot.
    if (std::abs(state.position - state.origin) <= 0.002f)
        return;

    const auto u = d.u;
    auto colour = juce::Colour(palette::valueArc);
    // The first match wins: bypass hides a custom arc colour, and a custom colour overrides the
    // one for a role other than 0.
    if (state.bypassed)
        colour = juce::Colour(palette::dim);
    else if (state.arcColour)
        colour = *state.arcColour;
    else if (role != 0)
        colour = withAlpha(0xFFC6A57A, 0.85f);
    if (state.pressed)
        colour = colour.brighter(0.15f);
    else if (state.hover)
        colour = colour.brighter(0.08f);

    // Glow and arc over the whole sweep come from the cache; the value picks the stretch shown.
    const auto radius = 25.2f * u;
    const auto glowAlpha = role != 0 ? 0.03f : 0.06f;
    // A bypassed arc has no glow, so its band is just the arc. Otherwise the band is as wide as
    // the widest glow, 5.28 units.
    const auto bandWidth = state.bypassed ? 2.04f * u : 2.0f * glowHalfWidth(u);
    KnobLayerCache::drawRing(d.g, { d.cx, d.cy }, u, state.startAngle, state.endAngle,
                             { state.bypassed ? 1 : (role != 0 ? 2 : 3), colour.getARGB(), radius, bandWidth }, thetaOrigin, theta,
                             [&](juce::Graphics& g, juce::Point<float> centre) {
                                 const Dial ring { g, centre.x, centre.y, u };
                                 if (!state.bypassed)
                                     paintGlow(ring, state.startAngle, state.endAngle, colour, glowAlpha);
                                 ring.strokeArc(radius, state.startAngle, state.endAngle, 2.04f * u, colour);
                             });

    // Lightens the 35 % of the arc next to the value. With the origin at -2.5 and theta at 1.5 the
    // lighter part runs from 0.1 to 1.5; it works the same way for a value below the origin.
    d.strokeArc(radius, theta - 0.35f * (theta - thetaOrigin), theta, 2.04f * u,
                colour.interpolatedWith(juce::Colour(palette::cream), 0.25f).withAlpha(0.6f));
    d.fillDot(d.at(theta, radius), 2.4f * u, colour.interpolatedWith(juce::Colour(palette::cream), 0.6f));
}

bool hasVaryBand(const KnobState& state)
{
    // The same test decides on the ring in the cached base and on the band over it, so they appear
    // together.
    return state.varyRange > 0.0005f;
}

float varyBandWidth(float u)
{
    // Shared by the base ring and the band, so the band covers the ring exactly.
    return std::max(1.6f * u, 1.2f);
}

// The ring under the band comes with the cached dial base (see paintKnobDialBase).
void paintVaryBand(const Dial& d, const KnobState& state)
{
    if (!hasVaryBand(state))
        return;

    const auto u = d.u;
    const auto span = state.endAngle - state.startAngle;
    const auto wb = varyBandWidth(u);
    const auto radius = 29.2f * u;
    const auto sweep = [&](float proportion) { return state.startAngle + juce::jlimit(0.0f, 1.0f, proportion) * span; };

    // Both ends are held inside the sweep: position 0.9 with range 0.3 covers 0.6 to 1.0, not 1.2.
    const auto lo = sweep(state.position - state.varyRange), hi = sweep(state.position + state.varyRange);
    KnobLayerCache::drawRing(d.g, { d.cx, d.cy }, u, state.startAngle, state.endAngle,
                             { state.enabled ? 4 : 5, palette::varyGreen, radius, 2.2f * wb }, lo, hi,
                             [&](juce::Graphics& g, juce::Point<float> centre) {
                                 const Dial ring { g, centre.x, centre.y, u };
                                 ring.strokeArc(radius, state.startAngle, state.endAngle, 2.2f * wb, withAlpha(palette::varyGreen, 0.18f));
                                 ring.strokeArc(radius, state.startAngle, state.endAngle, wb,
                                                withAlpha(palette::varyGreen, state.enabled ? 1.0f : 0.5f));
                             });
    // `varyLive` runs from -1 to 1 and scales the range, so the dot travels between the two ends
    // of the band and rests on the value at 0.
    d.fillDot(d.at(sweep(state.position + state.varyLive * state.varyRange), radius), 3.0f * u,
              juce::Colour(palette::varyGreen).brighter(0.6f));
}

// Draws the reach of the modulation as an arc from the value, and its present value as a dot. The
// readable form is thicker and has a minimum length.
void paintModulation(const Dial& d, const KnobState& state, float size, float theta)
{
    if (!state.modulation)
        return;

    const auto& modulation = *state.modulation;
    const auto u = d.u;
    const auto start = state.startAngle, end = state.endAngle, span = end - start;
    const auto clampToSweep = [&](float angle) { return juce::jlimit(std::min(start, end), std::max(start, end), angle); };

    // A negative depth reaches back from the value, so the ends are sorted. With theta 1, depth
    // -0.5 and a span of 5 the arc runs from -1.5 to 1.
    auto from = std::min(theta, clampToSweep(theta + modulation.depth * span));
    auto to = std::max(theta, clampToSweep(theta + modulation.depth * span));
    auto width = 1.6f * u, radius = 29.2f * u;

    if (modulation.readable)
    {
        width = std::max(2.6f * u, 2.0f);
        // The thicker stroke must stay inside the knob's area: at size 60 it is 2.6 wide and its
        // centre line moves in from 29 to 28.7.
        radius = std::min(size / 2.0f - width / 2.0f, 29.0f * u);
        // A span shorter than the minimum lowers it, so the widened arc still fits in the sweep.
        const auto minimum = std::min(0.13962634f, span);
        const auto length = to - from;
        // A short arc is widened about its middle, then pushed back inside the sweep. With the
        // start at -2.5, an arc from -2.5 to -2.46 would begin at -2.55; it is moved to -2.5 and
        // ends near -2.36. An arc of no length stays empty.
        if (length > 0.00001f && length < minimum)
        {
            const auto middle = 0.5f * (from + to);
            from = middle - minimum / 2.0f;
            if (from < start)
                from = start;
            else
                from = std::min(from, end - minimum);
            to = from + minimum;
        }
    }

    d.strokeArc(radius, from, to, width, modulation.colour);
    // The value scales the depth: depth 0.4 and value 0.5 put the dot 0.2 of the sweep past the
    // knob's value. It is drawn even when the arc is too short to show.
    d.fillDot(d.at(clampToSweep(theta + modulation.value * modulation.depth * span), radius), 2.4f * u,
              juce::Colour(palette::cream));
}

void paintPointerAndFocus(const Dial& d, const KnobState& state, float theta, float hairline)
{
    const auto u = d.u;
    d.g.setColour(withAlpha(palette::black, 0.7f));
    // The shadow goes first, wider than the pointer and 0.7 units lower, so that it shows around
    // the pointer's edge.
    d.g.fillPath(d.radialLine(theta, 8.0f * u, 17.6f * u, std::max(3.0f * u, 1.6f), true, 0.7f * u));
    d.g.setColour(juce::Colour(state.enabled ? palette::knobPointer : palette::dim));
    d.g.fillPath(d.radialLine(theta, 8.0f * u, 17.6f * u, std::max(2.0f * u, 1.2f), true));

    if (state.focused)
    {
        const auto t = std::max(u, hairline);
        // Comes to 30 u less half the line width, so the ring's outer edge lies on the edge of the
        // 60-unit design however thick the line is.
        const auto radius = 29.5f * u - t / 2.0f + u / 2.0f;
        d.g.setColour(withAlpha(palette::accentAmber, 0.85f));
        d.g.drawEllipse(d.cx - radius, d.cy - radius, 2.0f * radius, 2.0f * radius, t);
    }
}
} // namespace

// Called when the layer cache renders a dial. What it draws depends on its arguments alone, all of
// which are part of the cache's key; a new input would have to be added there too.
void paintKnobDialBase(juce::Graphics& g, juce::Point<float> centre, float unit, float startAngle, float endAngle, bool varyRing)
{
    const Dial d { g, centre.x, centre.y, unit };
    paintWellAndTrack(d, startAngle, endAngle);
    if (varyRing) // drawn after the value arc in the layer order, but the two never overlap
        d.strokeArc(29.2f * unit, startAngle, endAngle, varyBandWidth(unit), withAlpha(palette::white, 0.07f));
}

void paintKnob(juce::Graphics& g, juce::Rectangle<float> area, const KnobState& unsafeState, int role)
{
    const auto size = std::min(area.getWidth(), area.getHeight());
    const auto u = size / 60.0f;
    if (!std::isfinite(u) || u <= 0.05f || !area.getCentre().isFinite() || !std::isfinite(unsafeState.startAngle)
        || !std::isfinite(unsafeState.endAngle))
        return;

    const auto state = sanitised(unsafeState);
    // The centre on a whole physical pixel: the cached layers then draw as plain copies, without
    // resampling, and every layer shares it.
    const auto pixelScale = juce::jlimit(0.25f, 8.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto snapped = [pixelScale](float x) { return std::round(x * pixelScale) / pixelScale; };
    const Dial d { g, snapped(area.getCentreX()), snapped(area.getCentreY()), u };
    const auto span = state.endAngle - state.startAngle;
    const auto theta = state.startAngle + state.position * span;
    const auto thetaDefault = state.startAngle + state.defaultPosition * span;
    const auto thetaOrigin = state.startAngle + state.origin * span;
    const auto hairline = hairlineWidth(g, size / knobDesignSize(role));

    const juce::Graphics::ScopedSaveState saved(g);
    if (!state.enabled)
        g.beginTransparencyLayer(0.6f);

    // The well, track and body do not move with the value: they come from the layer cache, in one
    // image under the value arc. Only the two outer glow strokes reach the body's contact shadow
    // (by under a unit, at 6 % alpha), so drawing the glow over it rather than under it is unseen.
    paintTicksAndDefault(d, state, thetaDefault, hairline);
    KnobLayerCache::draw(g, { d.cx, d.cy }, u, state.startAngle, state.endAngle, { hasVaryBand(state), state.hover && state.enabled });
    paintValueArc(d, state, role, theta, thetaOrigin);
    paintVaryBand(d, state);
    paintModulation(d, state, size, theta);
    paintPointerAndFocus(d, state, theta, hairline);

    if (!state.enabled)
        g.endTransparencyLayer();
}

} // namespace tw
