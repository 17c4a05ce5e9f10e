// The kit's drawing of buttons: text buttons in six styles (their background and text) and pill
// switches. Stateless: every paint reads the control's state and properties afresh.
#include "LookAndFeel.h"

#include "ComponentHints.h"
#include "DrawingHelpers.h"
#include "Fonts.h"

namespace tw
{

namespace
{
using namespace drawing;

bool enabledWithParents(const juce::Component& c)
{
    return c.isEnabled(); // JUCE's isEnabled already asks the parents
}

// One joined edge is enough. The drawing below then treats the button as a segment of a row: a
// smaller radius, no raised shadow and no spare pixel beneath the body.
bool isConnected(const juce::Button& b)
{
    return b.isConnectedOnLeft() || b.isConnectedOnRight() || b.isConnectedOnTop() || b.isConnectedOnBottom();
}

// A rounded rectangle whose corners next to a connected edge stay square.
juce::Path buttonShape(juce::Rectangle<float> r, float radius, const juce::Button& button)
{
    // A corner is round only when neither of its two edges is connected. The first button of a
    // row, joined on its right, keeps both left corners round; a middle one, joined left and
    // right, has four square corners.
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path path;
    // Insets can push the size of a tiny button below zero: a disabled toggled segment one pixel
    // wide asks for an outline 1 - 1.5 = -0.5 wide. The clamp turns that into an empty shape.
    path.addRoundedRectangle(r.getX(), r.getY(), std::max(r.getWidth(), 0.0f), std::max(r.getHeight(), 0.0f), radius, radius,
                             !(left || top), !(right || top), !(left || bottom), !(right || bottom));
    return path;
}

void strokeChevron(juce::Graphics& g, float width, float height, bool pointsRight, bool down)
{
    const auto m = 0.16f * std::min(width, height);
    const auto d = pointsRight ? 1.0f : -1.0f;
    const auto cx = width * 0.5f, cy = height * 0.5f + (down ? 1.0f : 0.0f);
    juce::Path chevron;
    chevron.startNewSubPath(cx - d * m * 0.5f, cy - m);
    chevron.lineTo(cx + d * m * 0.5f, cy);
    chevron.lineTo(cx - d * m * 0.5f, cy + m);
    g.strokePath(chevron, juce::PathStrokeType(std::max(0.32f * m, 1.4f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

// Draws the first style that matches, then the focus ring over it. The conditions overlap, so
// their order decides: a dark surface wins over custom colours, and a connected button that is off
// looks the same held down as at rest, because its branch comes before the pressed one. The colour
// passed in is ignored; custom colours are looked up on the button instead.
void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    if (button.getWidth() <= 0 || button.getHeight() <= 0)
        return;

    const auto lit = getProperty(button, keys::lit, false);
    const auto toggled = button.getToggleState();
    const auto connected = isConnected(button);
    const auto dark = isOnDark(button);
    // The custom on colour applies to a toggled or merely lit button, the custom off colour to any
    // button not toggled. Both can hold for a lit button that is off, and the on colour then wins.
    // A toggled button with only an off colour falls through to the standard styles.
    const auto customOn = button.isColourSpecified(juce::TextButton::buttonOnColourId) && (toggled || lit);
    const auto customOff = button.isColourSpecified(juce::TextButton::buttonColourId) && !toggled;
    const auto enabled = enabledWithParents(button);
    const auto m = enabled ? 1.0f : 0.45f;

    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    const auto w1 = std::max(w - 1.0f, 0.0f), h1 = std::max(h - 1.0f, 0.0f);
    // The body's height. A free-standing button gives up one more pixel at the bottom, where the
    // raised style shows its shadow: at height 24 it is 22, for a connected button 23.
    const auto b = std::max(h1 - (connected ? 0.0f : 1.0f), 0.0f);
    // Free-standing buttons are pills. Segments take 30 percent of the height up to 6 pixels, a
    // limit reached at height 20.
    const auto r = connected ? std::min(0.3f * h, 6.0f) : 0.5f * h;
    const auto body = buttonShape({ 0.5f, 0.5f, w1, b }, r, button);
    // Half a pixel inside the body, so a one-pixel stroke centred on this path covers 0.5 to 1.5
    // and its outer side meets the edge of the fill instead of spilling past it.
    const auto inner = buttonShape({ 1.0f, 1.0f, std::max(w1 - 1.0f, 0.0f), std::max(b - 1.0f, 0.0f) }, r, button);

    if (dark)
    {
        // Only the toggle state selects the amber here; lit changes nothing on dark.
        auto base = colour(toggled ? palette::accentAmber : palette::menu);
        base = down ? base.darker(0.15f) : (highlighted ? base.brighter(0.12f) : base);
        g.setColour(timesAlpha(base, m));
        g.fillPath(body);
        g.setColour(juce::Colours::white.withAlpha(0.08f * m));
        g.strokePath(inner, juce::PathStrokeType(1.0f));
    }
    else if (customOn || customOff)
    {
        const auto on = button.findColour(juce::TextButton::buttonOnColourId);
        // Lit without being toggled shows the on colour at alpha 115 of 255, about 45 percent,
        // which keeps it distinct from the toggled state.
        auto base = customOn ? (toggled ? on : on.withAlpha(static_cast<juce::uint8>(0x73))) : button.findColour(juce::TextButton::buttonColourId);
        if (lit && !customOn)
            base = base.interpolatedWith(colour(palette::accentAmber), 0.25f);
        base = down ? base.darker(0.12f) : (highlighted ? base.brighter(0.08f) : base);
        g.setColour(timesAlpha(base, m));
        g.fillPath(body);
        g.setColour(juce::Colours::black.withAlpha(0.576f * m));
        g.strokePath(inner, juce::PathStrokeType(1.0f));
    }
    else if (!toggled && connected)
    {
        auto base = colour(palette::well);
        if (lit)
            base = base.interpolatedWith(colour(palette::accentAmber), 0.25f);
        if (highlighted)
            base = base.brighter(0.04f);
        g.setColour(timesAlpha(base, m));
        // The fill covers the full bounds rather than the inset body, so neighbouring segments
        // meet without a gap.
        g.fillPath(buttonShape({ 0.0f, 0.0f, w, h }, r, button));
        g.setColour(timesAlpha(colour(palette::outline), m));
        g.strokePath(buttonShape({ 0.5f, 0.5f, w1, h1 }, r, button), juce::PathStrokeType(1.0f));
        // The clip must end with this branch. If it stayed, the focus ring further down, which
        // runs along the button's edge, would be cut away almost entirely.
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(buttonShape({ 1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f) }, r, button));
        // A shadow falling in from the top edge, fading out over 30 percent of the height and at
        // most 5 pixels.
        g.setGradientFill(vertical(juce::Colours::black.withAlpha(0.34f * m), 0.0f, juce::Colours::transparentBlack, std::min(0.3f * h, 5.0f)));
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, h));
    }
    else if (!toggled && !down)
    {
        // Two offset copies of the body form the drop shadow, the fainter and further one first.
        // They must come before the body, which covers all but their right and lower rims.
        g.setColour(juce::Colours::black.withAlpha(0.22f * m));
        g.fillPath(buttonShape({ 1.1f, 2.3f, w1, b }, r, button));
        g.setColour(juce::Colours::black.withAlpha(0.38f * m));
        g.fillPath(buttonShape({ 0.8f, 1.4f, w1, b }, r, button));

        auto top = colour(palette::track), bottom = colour(palette::raisedBottom);
        if (lit)
        {
            top = top.interpolatedWith(colour(palette::lightAmber), 0.3f);
            bottom = bottom.interpolatedWith(colour(palette::accentAmber), 0.3f);
        }
        if (highlighted)
        {
            top = top.brighter(0.03f);
            bottom = bottom.brighter(0.03f);
        }
        g.setGradientFill(vertical(timesAlpha(top, m), 0.5f, timesAlpha(bottom, m), b + 0.5f));
        g.fillPath(body);
        g.setColour(timesAlpha(highlighted ? palette::withAlpha(palette::hoverOutline, 0.7f) : colour(palette::raisedOutline), m));
        g.strokePath(inner, juce::PathStrokeType(1.0f));

        // The sheen fades out at 45 percent of the body's height, about 10 pixels down for a
        // button 24 high. The clip starts at 1.5, where the outline's stroke ends, so the outline
        // keeps its own colour.
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(buttonShape({ 1.5f, 1.5f, std::max(w1 - 2.0f, 0.0f), std::max(b - 2.0f, 0.0f) }, r, button));
        g.setGradientFill(vertical(juce::Colours::white.withAlpha(0.1f * m), 0.5f, juce::Colours::transparentWhite, 0.45f * b + 0.5f));
        g.fillRect(juce::Rectangle<float>(0.5f, 0.5f, w1, b));
    }
    else if (toggled && !enabled)
    {
        // This fill is not faded by m; what marks the button as disabled is a fill only one tenth
        // amber and an outline of partial alpha. A segment again fills its full bounds to meet its
        // neighbours.
        const auto area = connected ? buttonShape({ 0.0f, 0.0f, w, h }, r, button) : body;
        g.setColour(colour(palette::well).interpolatedWith(colour(palette::accentAmber), 0.1f));
        g.fillPath(area);
        g.setColour(palette::withAlphaByte(palette::accentAmber, 0x73));
        const auto outlineArea = connected ? juce::Rectangle<float>(0.75f, 0.75f, w - 1.5f, h - 1.5f)
                                           : juce::Rectangle<float>(1.25f, 1.25f, w1 - 1.5f, b - 1.5f);
        g.strokePath(buttonShape(outlineArea, r, button), juce::PathStrokeType(1.0f));
    }
    else // pressed or toggled
    {
        // Two cases arrive here: enabled toggled buttons, connected or not, and free-standing ones
        // held down while off. The branches above took the rest.
        const auto top = toggled ? colour(highlighted ? 0xFFEFC497 : 0xFFE5B484) : colour(palette::raisedPressedTop);
        const auto bottom = toggled ? colour(0xFF96552D) : colour(palette::raisedBottom);
        if (!connected)
        {
            // A light rim one pixel below the body, drawn first so that only its lower edge stays
            // visible. A connected body already reaches to half a pixel from the bottom, which
            // leaves no room for it.
            g.setColour(juce::Colours::white.withAlpha(0.07f * m));
            g.fillPath(buttonShape({ 0.5f, 1.5f, w1, b }, r, button));
        }
        g.setGradientFill(vertical(timesAlpha(top, m), 0.5f, timesAlpha(bottom, m), b + 0.5f));
        g.fillPath(body);
        {
            const juce::Graphics::ScopedSaveState saved(g);
            // The inner block ends this clip before the outline and the focus ring are stroked;
            // the ring reaches beyond the body.
            g.reduceClipRegion(body);
            if (toggled)
            {
                // A toggled button gets light over its upper half and a bright line along the top;
                // a held one gets a four-pixel shadow there instead and looks sunk.
                g.setGradientFill(vertical(juce::Colours::white.withAlpha(0.22f * m), 0.5f, juce::Colours::transparentWhite, b * 0.5f + 0.5f));
                g.fillRect(juce::Rectangle<float>(0.5f, 0.5f, w1, b * 0.5f));
                g.setColour(palette::withAlpha(0xFFF3C08E, 0.8f * m));
                g.fillRect(juce::Rectangle<float>(0.5f, 0.5f, w1, 1.0f));
            }
            else
            {
                g.setGradientFill(vertical(juce::Colours::black.withAlpha(0.22f * m), 0.5f, juce::Colours::transparentBlack, 4.5f));
                g.fillRect(juce::Rectangle<float>(0.5f, 0.5f, w1, 4.0f));
            }
        }
        const auto deep = colour(palette::deepAmber);
        // Each channel drops to four fifths, 200 to 160 for example. The product is computed as
        // int, so it cannot overflow a byte before the division.
        const auto outlineColour = toggled ? juce::Colour(static_cast<juce::uint8>(deep.getRed() * 4 / 5), static_cast<juce::uint8>(deep.getGreen() * 4 / 5),
                                                          static_cast<juce::uint8>(deep.getBlue() * 4 / 5))
                                           : colour(palette::hoverOutline);
        g.setColour(outlineColour.withMultipliedAlpha(0.8f * m));
        g.strokePath(inner, juce::PathStrokeType(1.0f));
    }

    // Drawn last and at full strength, whatever the style. It uses h1, not b, so on a
    // free-standing button it also encloses the pixel left below the body.
    if (showsFocus(button, false))
    {
        g.setColour(colour(palette::accentAmber));
        g.strokePath(buttonShape({ 0.5f, 0.5f, w1, h1 }, r, button), juce::PathStrokeType(1.2f));
    }
}

// Settles the text colour first, since the chevron uses it as well: a colour specified for the
// current toggle state, then one that contrasts with the custom on colour of a lit button, then
// the defaults. Disabling adjusts the result afterwards.
void LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    if (button.getWidth() <= 0 || button.getHeight() <= 0)
        return;

    const auto toggled = button.getToggleState();
    const auto lit = getProperty(button, keys::lit, false);
    const auto dark = isOnDark(button);
    const auto enabled = button.isEnabled();

    juce::Colour textColour;
    if (toggled && button.isColourSpecified(juce::TextButton::textColourOnId))
        textColour = button.findColour(juce::TextButton::textColourOnId);
    else if (!toggled && button.isColourSpecified(juce::TextButton::textColourOffId))
        textColour = button.findColour(juce::TextButton::textColourOffId);
    else if (lit && button.isColourSpecified(juce::TextButton::buttonOnColourId))
    {
        const auto on = button.findColour(juce::TextButton::buttonOnColourId);
        // Perceived brightness from 0 to 1, with green weighing most: pure green gives about 0.83
        // and takes thumbBottom, pure blue about 0.26 and takes cream.
        const auto brightness = std::sqrt(0.241f * on.getFloatRed() * on.getFloatRed() + 0.691f * on.getFloatGreen() * on.getFloatGreen()
                                          + 0.068f * on.getFloatBlue() * on.getFloatBlue());
        textColour = colour(brightness > 0.55f ? palette::thumbBottom : palette::cream);
    }
    else
        textColour = colour(dark ? palette::cream : (toggled ? 0xFF1C130C : palette::cream));

    // A disabled toggled button off dark takes the secondary colour outright, even over a
    // specified text colour. Other disabled buttons keep their colour at half its alpha.
    const auto toggledOffDark = toggled && !dark;
    if (!enabled && toggledOffDark)
        textColour = colour(palette::secondaryText);
    else if (!enabled)
        textColour = textColour.withMultipliedAlpha(0.5f);
    g.setColour(textColour);

    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    const auto text = button.getButtonText();
    // A caption of just one angle bracket stands for an arrow and is drawn as a shape, without any
    // font.
    if (text == "<" || text == ">")
    {
        strokeChevron(g, w, h, text == ">", down);
        return;
    }

    g.setFont(getTextButtonFont(button, button.getHeight()));
    const auto compact = getProperty(button, keys::compactChoice, false);
    // At height 24 a compact button keeps 2 pixels free on each side, an ordinary one 8.
    const auto margin = compact ? std::max(1, juce::roundToInt(h / 12.0f)) : static_cast<int>(std::min(h / 2.0f, 8.0f));
    auto textHeight = std::max(button.getHeight() - 2, 0);
    // Follows the shorter body in drawButtonBackground. At height 24 the text area then runs from
    // 1 to 22 and the body from 0.5 to 22.5, so both centre on 11.5.
    if (!isConnected(button) && !dark)
        textHeight = std::max(textHeight - 1, 0);
    const juce::Rectangle<int> area(margin, 1 + (down ? 1 : 0), std::max(button.getWidth() - 2 * margin, 0), textHeight);
    const auto shown = getProperty(button, keys::verbatimText, false) ? text : toDisplayCase(text);
    // Compact buttons never squeeze their letters, so a long caption is shortened instead; others
    // may narrow to 80 percent first.
    g.drawFittedText(shown, area, juce::Justification::centred, 1, compact ? 1.0f : 0.8f);
}

// Sizes everything from the button's height: the track, the knob at its right end when on, the
// focus ring and the label. At 2 pixels wide or less nothing is drawn.
void LookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    // At height 20 the track is 12.4 high and about 22.3 wide, unless the button is too narrow for
    // that.
    const auto trackHeight = juce::jlimit(8.0f, 14.0f, 0.62f * h);
    const auto trackWidth = std::min(w - 2.0f, 1.8f * trackHeight);
    if (trackWidth <= 0.0f)
        return;

    const auto text = button.getButtonText();
    // Without a caption the track is centred. With one it starts at 2, which leaves the focus
    // ring, 2 pixels outside the track, room at the left edge.
    const auto x0 = text.isEmpty() ? (w - trackWidth) * 0.5f : 2.0f;
    const auto y0 = h * 0.5f - trackHeight * 0.5f;
    const auto radius = trackHeight * 0.5f;
    const auto m = button.isEnabled() ? 1.0f : 0.45f;
    const auto on = button.getToggleState();

    const auto trackColour = on ? (button.isColourSpecified(juce::ToggleButton::tickColourId) ? button.findColour(juce::ToggleButton::tickColourId)
                                                                                               : colour(palette::accentAmber))
                                : colour(palette::track);
    g.setColour(timesAlpha(trackColour, m));
    g.fillRoundedRectangle(x0, y0, trackWidth, trackHeight, radius);

    // The border when on is derived from the track, so it follows a custom tick colour.
    const auto border = on ? trackColour.darker(0.35f) : colour(highlighted ? palette::hoverOutline : palette::switchBorderOff);
    g.setColour(timesAlpha(border, m));
    g.drawRoundedRectangle(x0 + 0.5f, y0 + 0.5f, trackWidth - 1.0f, trackHeight - 1.0f, radius, 1.0f);

    // Three pixels less than the track leaves a gap of 1.5 around the knob at either end.
    const auto knob = trackHeight - 3.0f;
    const auto cx = on ? x0 + trackWidth - trackHeight * 0.5f : x0 + trackHeight * 0.5f;
    const auto cy = y0 + trackHeight * 0.5f;
    const juce::Rectangle<float> knobArea(cx - knob * 0.5f, cy - knob * 0.5f, knob, knob);
    g.setColour(juce::Colours::black.withAlpha(0.8f * m));
    g.fillEllipse(knobArea.translated(0.0f, 0.8f));
    g.setGradientFill(vertical(timesAlpha(colour(palette::thumbTop), m), knobArea.getY(), timesAlpha(colour(palette::thumbBottom), m),
                               knobArea.getBottom()));
    g.fillEllipse(knobArea);

    if (showsFocus(button, false))
    {
        g.setColour(colour(palette::accentAmber));
        g.drawRoundedRectangle(x0 - 2.0f, y0 - 2.0f, trackWidth + 4.0f, trackHeight + 4.0f, radius + 2.0f, 1.0f);
    }

    if (text.isNotEmpty())
    {
        g.setColour(button.findColour(juce::ToggleButton::textColourId).withMultipliedAlpha(m));
        // 12.5 at height 22, growing in proportion above it (25 at 44); below about 20 pixels the
        // 0.62 factor takes over. The limits are 9 and 30.
        g.setFont(archivoFont(juce::jlimit(9.0f, 30.0f, std::min(0.62f * h, 12.5f * std::max(h / 22.0f, 1.0f)))));
        // The track ends at trackWidth + 2, so the label follows after a gap of about 7 pixels.
        const auto textX = static_cast<int>(trackWidth + 9.0f);
        g.drawFittedText(text, { textX, 0, std::max(button.getWidth() - textX, 0), button.getHeight() }, juce::Justification::centredLeft, 1, 0.8f);
    }
}

} // namespace tw
