/*
 * Paints a button's icon from vector shapes that scale with the button, and adds keyboard pressing
 * to the button. The paint method works in the largest centred square of the bounds: it may lay
 * down a round pill, then picks a colour from the button's state, draws the icon and finishes with
 * the focus ring. Icons go through a static dispatcher that other code can call without a button;
 * only the small die bypasses it. The shape helpers keep no state. Most of them take the colour
 * already set on the graphics context, so it must be set before they are called.
 */
#include "IconButton.h"

#include "ComponentHints.h"
#include "KeyboardFocus.h"
#include "Palette.h"
#include "PaintingPrimitives.h"
#include "PropertyAccess.h"

namespace tw
{

namespace
{
constexpr auto pi = juce::MathConstants<float>::pi;

// Rounded joints and caps give the stroked icons the same soft ends. The stroke lies centred on
// the path, so half of w falls outside it; shapes that must stay within their box are inset for
// that reason.
void strokePath(juce::Graphics& g, const juce::Path& path, float w)
{
    g.strokePath(path, juce::PathStrokeType(w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Undo and redo are one drawing mirrored by d, which is 1 or -1. JUCE measures arc angles
// clockwise from twelve o'clock, so d = 1 runs from nine o'clock over the top to a little past
// three.
void drawArrowArc(juce::Graphics& g, float K, float J, float F, float w, float d)
{
    juce::Path arc;
    const auto a0 = d * (-pi / 2.0f), a1 = d * 0.55f * pi;
    // With d = -1 the two angles change places, from 0.5 pi and -0.55 pi; min and max hand the
    // smaller one over first in both cases.
    arc.addCentredArc(K, J + 0.15f * F, 0.75f * F, 0.75f * F, 0.0f, std::min(a0, a1), std::max(a0, a1), true);
    strokePath(g, arc, w);

    // The head sits on the end of the arc that lies level with its centre: left for d = 1, right
    // for d = -1. Its base is 0.05 F above that end, so the two overlap without a gap.
    const auto P = K - d * 0.75f * F;
    juce::Path head;
    head.addTriangle(P - 0.32f * F, J + 0.1f * F, P + 0.32f * F, J + 0.1f * F, P, J + 0.53f * F);
    g.fillPath(head);
}

// The pair (a, b) is the direction of the tip, with y growing downwards. For up, (0, -1), p is 0
// and q is -0.42 F: the line runs from (K + 0.42 F, J + 0.21 F) to the tip (K, J - 0.21 F) and
// back down to (K - 0.42 F, J + 0.21 F).
void drawChevron(juce::Graphics& g, float K, float J, float F, float w, float a, float b)
{
    const auto p = 0.42f * F * a, q = 0.42f * F * b;
    juce::Path chevron;
    chevron.startNewSubPath(K - p / 2.0f - q, J - q / 2.0f - p);
    chevron.lineTo(K + p / 2.0f, J + q / 2.0f);
    chevron.lineTo(K - p / 2.0f + q, J - q / 2.0f + p);
    strokePath(g, chevron, w);
}

// A disk: the slot at the top is filled, the label at the bottom outlined. Both are fractions of
// the body's side Z, which is kept from going negative.
void drawSave(juce::Graphics& g, float x0, float y0, float o, float F, float w)
{
    const auto Z = std::max(o - 0.2f * F, 0.0f);
    const auto X = x0 + 0.1f * F, Y = y0 + 0.1f * F;
    juce::Path body;
    body.addRoundedRectangle(X, Y, Z, Z, 0.15f * F);
    strokePath(g, body, w);
    g.fillRect(juce::Rectangle<float>(X + 0.25f * Z, Y, 0.5f * Z, 0.3f * Z));
    g.drawRect(juce::Rectangle<float>(X + 0.22f * Z, Y + 0.55f * Z, 0.56f * Z, 0.45f * Z), 0.8f * w);
}

// Below this many pixels a die drawn to the large design loses its pips in one diagonal bar
// (at 16 px they were 0.5 px apart): the small die fills more of its box, and its pips are
// smaller, further apart and on whole pixels.
constexpr float smallDie = 24.0f;

// The three pips lie on the diagonal from top left to bottom right. The large design places them
// by fractions of F and never lets them shrink below 2.2 px.
void drawDice(juce::Graphics& g, float x0, float y0, float o, float K, float J, float F, float w, bool small)
{
    const auto A = std::max(o - 0.16f * F, 0.0f);
    juce::Path body;
    body.addRoundedRectangle(x0 + 0.08f * F, y0 + 0.08f * F, A, A, 0.28f * F);
    strokePath(g, body, w);
    if (!small)
    {
        const auto pip = std::max(0.3f * F, 2.2f);
        for (const auto& [px, py] : { std::pair { K, J }, { K - 0.42f * F, J - 0.42f * F }, { K + 0.42f * F, J + 0.42f * F } })
            g.fillEllipse(px - pip / 2.0f, py - pip / 2.0f, pip, pip);
        return;
    }
    // Square pips on whole pixels, a pixel apart at least: crisp where round ones blur together.
    const auto pip = std::max(2.0f, std::round(0.34f * F));
    // In a 16 px button F is 6.4, so the pip is 2 px and the step 3 px. With the centre at 8 the
    // pips start at 4, 7 and 10, which leaves one clear pixel between them.
    const auto step = std::max(pip + 1.0f, std::round(0.5f * F));
    const auto left = std::round(K - pip / 2.0f), top = std::round(J - pip / 2.0f);
    for (const auto offset : { 0.0f, -step, step })
        g.fillRect(left + offset, top + offset, pip, pip);
}

void drawInfo(juce::Graphics& g, float x0, float y0, float o, float K, float J, float F, float w)
{
    juce::Path ring;
    ring.addEllipse(x0 + 0.05f * F, y0 + 0.05f * F, o - 0.1f * F, o - 0.1f * F);
    strokePath(g, ring, w);
    g.fillRect(juce::Rectangle<float>(K - w / 2.0f, J - 0.1f * F, w, 0.6f * F));
    const auto dot = 1.4f * w;
    g.fillEllipse(K - dot / 2.0f, J - 0.4f * F - dot / 2.0f, dot, dot);
}

void drawPower(juce::Graphics& g, float K, float J, float F, float w)
{
    juce::Path power;
    // The ring stays open for 0.44 pi around twelve o'clock, where the upright bar passes through.
    // The bar starts its own sub-path, otherwise a line would join it to the end of the arc.
    power.addCentredArc(K, J + 0.08f * F, 0.78f * F, 0.78f * F, 0.0f, 0.22f * pi, 1.78f * pi, true);
    power.startNewSubPath(K, J - 0.95f * F);
    power.lineTo(K, J - 0.1f * F);
    strokePath(g, power, w);
}

void drawFolder(juce::Graphics& g, float x0, float y0, float o, float F, float w)
{
    juce::Path folder;
    folder.startNewSubPath(x0, y0 + 0.3f * F);
    folder.lineTo(x0 + 0.7f * F, y0 + 0.3f * F);
    folder.lineTo(x0 + 0.9f * F, y0 + 0.55f * F);
    folder.lineTo(x0 + o, y0 + 0.55f * F);
    folder.lineTo(x0 + o, y0 + o - 0.2f * F);
    folder.lineTo(x0, y0 + o - 0.2f * F);
    folder.closeSubPath();
    strokePath(g, folder, w);
}

// A padlock: the body filled when closed and outlined when open, the shackle lifted and its
// right leg free when open.
void drawPadlock(juce::Graphics& g, float K, float J, float F, float w, bool closed)
{
    const juce::Rectangle<float> body(K - 0.72f * F, J - 0.05f * F, 1.44f * F, 1.0f * F);
    // Lifting moves only the top of the shackle. The left leg still starts at the body, while the
    // open right leg ends 0.12 F below the raised top, well clear of the body.
    const auto lift = closed ? 0.0f : 0.28f * F;
    const auto radius = 0.44f * F, top = J - 0.42f * F - lift;
    juce::Path shackle;
    shackle.startNewSubPath(K - radius, J - 0.05f * F);
    shackle.lineTo(K - radius, top);
    // The last argument continues the current sub-path, so left leg, bow and right leg are stroked
    // as one line without caps between them.
    shackle.addCentredArc(K, top, radius, radius, 0.0f, -0.5f * pi, 0.5f * pi, false);
    shackle.lineTo(K + radius, closed ? J - 0.05f * F : top + 0.12f * F);
    strokePath(g, shackle, w);
    if (closed)
    {
        g.fillRoundedRectangle(body, 0.18f * F);
        return;
    }
    juce::Path outline;
    // Inset by half the stroke, so that the outline's outer edge matches the filled body and the
    // lock does not grow when it opens.
    outline.addRoundedRectangle(body.reduced(w / 2.0f), 0.18f * F);
    strokePath(g, outline, w);
}

void drawStrokes(juce::Graphics& g, float w, std::initializer_list<juce::Line<float>> lines)
{
    juce::Path path;
    for (const auto& line : lines)
    {
        path.startNewSubPath(line.getStart());
        path.lineTo(line.getEnd());
    }
    strokePath(g, path, w);
}
} // namespace

IconButton::IconButton(const juce::String& buttonName, int kind)
    : juce::Button(buttonName)
    , iconKind(kind)
{
    // A click acts and leaves the keyboard where it was: Return must not repeat it. Focused from
    // the keyboard, Space and Return press it.
    setMouseClickGrabsKeyboardFocus(false);
    pressOnSpaceAndReturn(*this);
}

// The helpers are proportioned to F, half the box, around the centre (K, J). The die is drawn in
// its large design here whatever the size; only paintButton chooses the small one.
void IconButton::drawIcon(juce::Graphics& g, int kind, float x0, float y0, float o, float w)
{
    const auto F = o / 2.0f, K = x0 + F, J = y0 + F;
    switch (kind)
    {
        case IconKind::undo: drawArrowArc(g, K, J, F, w, 1.0f); break;
        case IconKind::redo: drawArrowArc(g, K, J, F, w, -1.0f); break;
        case IconKind::up: drawChevron(g, K, J, F, w, 0.0f, -1.0f); break;
        case IconKind::down: drawChevron(g, K, J, F, w, 0.0f, 1.0f); break;
        case IconKind::left: drawChevron(g, K, J, F, w, -1.0f, 0.0f); break;
        case IconKind::right: drawChevron(g, K, J, F, w, 1.0f, 0.0f); break;
        case IconKind::save: drawSave(g, x0, y0, o, F, w); break;
        case IconKind::dice: drawDice(g, x0, y0, o, K, J, F, w, false); break;
        case IconKind::info: drawInfo(g, x0, y0, o, K, J, F, w); break;
        case IconKind::power: drawPower(g, K, J, F, w); break;
        case IconKind::folder: drawFolder(g, x0, y0, o, F, w); break;
        case IconKind::plus:
            drawStrokes(g, w, { { K - 0.7f * F, J, K + 0.7f * F, J }, { K, J - 0.7f * F, K, J + 0.7f * F } });
            break;
        case IconKind::cross:
            drawStrokes(g, w, { { K - 0.55f * F, J - 0.55f * F, K + 0.55f * F, J + 0.55f * F },
                                { K + 0.55f * F, J - 0.55f * F, K - 0.55f * F, J + 0.55f * F } });
            break;
        case IconKind::lock: drawPadlock(g, K, J, F, w, true); break;
        case IconKind::unlocked: drawPadlock(g, K, J, F, w, false); break;
        default: break; // an unknown kind draws no icon
    }
}

void IconButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    const auto e = std::min(W, H);
    if (e <= 0.0f)
        return;

    const auto sx = W / 2.0f - e / 2.0f, sy = H / 2.0f - e / 2.0f;
    // The icon takes 0.56 of the square with 0.22 left on each side. While pressed it sits half a
    // pixel lower.
    auto x0 = sx + 0.22f * e, y0 = sy + 0.22f * e + (down ? 0.5f : 0.0f), o = 0.56f * e;
    const auto dark = isOnDark(*this);
    const auto enabled = isEnabled();

    if (!dark && e > 20.5f && getProperty(*this, keys::iconPill, true))
    {
        g.setColour(juce::Colour(0x52000000u));
        // The shadow is the pill's own circle moved one pixel down, and has to be painted before
        // it.
        g.fillEllipse(sx + 1.0f, sy + 2.0f, e - 2.0f, e - 2.0f);
        g.setGradientFill(juce::ColourGradient(juce::Colour(down ? palette::iconPillPressedBottom : palette::track), 0.0f, sy + 1.0f,
                                               juce::Colour(down ? palette::iconPillPressedTop : palette::iconPillBottom), 0.0f,
                                               sy + e - 1.0f, false));
        g.fillEllipse(sx + 1.0f, sy + 1.0f, e - 2.0f, e - 2.0f);
        g.setColour(juce::Colour(highlighted ? palette::hoverOutline : palette::outline));
        g.drawEllipse(sx + 1.5f, sy + 1.5f, e - 3.0f, e - 3.0f, 1.0f);

        // On the pill the icon is reduced around its centre: 0.05 more margin on each side brings
        // it from 0.56 to 0.46 of the square. Adding to y0 keeps the pressed offset.
        x0 += 0.05f * e;
        y0 += 0.05f * e;
        o = std::max(o - 0.1f * e, 0.0f);
    }

    const auto lit = getToggleState() || highlighted;
    juce::Colour colour;
    // Being disabled outranks being lit, so a button that is switched on but disabled is still
    // drawn faded.
    if (dark)
        colour = !enabled ? palette::withAlphaByte(palette::mutedOnDark, 0x66) : juce::Colour(lit ? palette::white : palette::cream);
    else
        colour = !enabled ? palette::withAlphaByte(palette::dim, 0x80) : juce::Colour(lit ? palette::cream : palette::labelText);

    if (iconKind == IconKind::dice && e < smallDie)
    {
        // The small die takes more of its square (never on a pill: the pill starts above 20 px).
        o = 0.8f * e;
        x0 = sx + 0.1f * e;
        y0 = sy + 0.1f * e + (down ? 0.5f : 0.0f);
    }
    g.setColour(colour);
    // The 1.2 px minimum takes over below a 16 px square, where 0.075 of the side would be
    // thinner.
    const auto strokeWidth = std::max(0.075f * e, 1.2f);
    if (iconKind == IconKind::dice && e < smallDie)
        drawDice(g, x0, y0, o, x0 + o / 2.0f, y0 + o / 2.0f, o / 2.0f, strokeWidth, true);
    else
        drawIcon(g, iconKind, x0, y0, o, strokeWidth);
    // Drawn last so that the icon cannot cover it, and around the centred square instead of the
    // full bounds. The false means that focus on a child does not count.
    if (showsKeyboardFocus(*this, false))
        drawFocusRing(g, { sx, sy, e, e });
}

} // namespace tw
