// The kit's drawing of JUCE's standard controls: text buttons in six styles, pill switches,
// combo boxes, labels and slider text boxes, linear sliders and the popup-menu background.
// Stateless: every paint reads the control's state and properties afresh.
#include "LookAndFeel.h"

#include "ComponentHints.h"
#include "Fonts.h"
#include "KeyboardFocus.h"
#include "Palette.h"
#include "PropertyAccess.h"

namespace tw
{

namespace
{
using palette::Argb;

juce::Colour colour(Argb argb)
{
    return juce::Colour(argb);
}

juce::Colour timesAlpha(juce::Colour c, float m)
{
    return c.withMultipliedAlpha(m);
}

bool enabledWithParents(const juce::Component& c)
{
    return c.isEnabled(); // JUCE's isEnabled already asks the parents
}

// Keyboard focus that came from the keyboard, or a preview that asks for the focused look
// ("twKnobPreviewState" 3), as the kit gallery does for controls that cannot hold focus off screen.
bool showsFocus(const juce::Component& c, bool childToo)
{
    return showsKeyboardFocus(c, childToo) || getProperty(c, keys::knobPreviewState, 0) == 3;
}

bool isConnected(const juce::Button& b)
{
    return b.isConnectedOnLeft() || b.isConnectedOnRight() || b.isConnectedOnTop() || b.isConnectedOnBottom();
}

// A rounded rectangle whose corners next to a connected edge stay square.
juce::Path buttonShape(juce::Rectangle<float> r, float radius, const juce::Button& button)
{
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path path;
    path.addRoundedRectangle(r.getX(), r.getY(), std::max(r.getWidth(), 0.0f), std::max(r.getHeight(), 0.0f), radius, radius,
                             !(left || top), !(right || top), !(left || bottom), !(right || bottom));
    return path;
}

juce::ColourGradient vertical(juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    return juce::ColourGradient(top, 0.0f, y0, bottom, 0.0f, y1, false);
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

void LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    if (button.getWidth() <= 0 || button.getHeight() <= 0)
        return;

    const auto lit = getProperty(button, keys::lit, false);
    const auto toggled = button.getToggleState();
    const auto connected = isConnected(button);
    const auto dark = isOnDark(button);
    const auto customOn = button.isColourSpecified(juce::TextButton::buttonOnColourId) && (toggled || lit);
    const auto customOff = button.isColourSpecified(juce::TextButton::buttonColourId) && !toggled;
    const auto enabled = enabledWithParents(button);
    const auto m = enabled ? 1.0f : 0.45f;

    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    const auto w1 = std::max(w - 1.0f, 0.0f), h1 = std::max(h - 1.0f, 0.0f);
    const auto b = std::max(h1 - (connected ? 0.0f : 1.0f), 0.0f);
    const auto r = connected ? std::min(0.3f * h, 6.0f) : 0.5f * h;
    const auto body = buttonShape({ 0.5f, 0.5f, w1, b }, r, button);
    const auto inner = buttonShape({ 1.0f, 1.0f, std::max(w1 - 1.0f, 0.0f), std::max(b - 1.0f, 0.0f) }, r, button);

    if (dark)
    {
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
        g.fillPath(buttonShape({ 0.0f, 0.0f, w, h }, r, button));
        g.setColour(timesAlpha(colour(palette::outline), m));
        g.strokePath(buttonShape({ 0.5f, 0.5f, w1, h1 }, r, button), juce::PathStrokeType(1.0f));
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(buttonShape({ 1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f) }, r, button));
        g.setGradientFill(vertical(juce::Colours::black.withAlpha(0.34f * m), 0.0f, juce::Colours::transparentBlack, std::min(0.3f * h, 5.0f)));
        g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, w, h));
    }
    else if (!toggled && !down)
    {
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

        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(buttonShape({ 1.5f, 1.5f, std::max(w1 - 2.0f, 0.0f), std::max(b - 2.0f, 0.0f) }, r, button));
        g.setGradientFill(vertical(juce::Colours::white.withAlpha(0.1f * m), 0.5f, juce::Colours::transparentWhite, 0.45f * b + 0.5f));
        g.fillRect(juce::Rectangle<float>(0.5f, 0.5f, w1, b));
    }
    else if (toggled && !enabled)
    {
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
        const auto top = toggled ? colour(highlighted ? 0xFFEFC497 : 0xFFE5B484) : colour(palette::raisedPressedTop);
        const auto bottom = toggled ? colour(0xFF96552D) : colour(palette::raisedBottom);
        if (!connected)
        {
            g.setColour(juce::Colours::white.withAlpha(0.07f * m));
            g.fillPath(buttonShape({ 0.5f, 1.5f, w1, b }, r, button));
        }
        g.setGradientFill(vertical(timesAlpha(top, m), 0.5f, timesAlpha(bottom, m), b + 0.5f));
        g.fillPath(body);
        {
            const juce::Graphics::ScopedSaveState saved(g);
            g.reduceClipRegion(body);
            if (toggled)
            {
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
        const auto outlineColour = toggled ? juce::Colour(static_cast<juce::uint8>(deep.getRed() * 4 / 5), static_cast<juce::uint8>(deep.getGreen() * 4 / 5),
                                                          static_cast<juce::uint8>(deep.getBlue() * 4 / 5))
                                           : colour(palette::hoverOutline);
        g.setColour(outlineColour.withMultipliedAlpha(0.8f * m));
        g.strokePath(inner, juce::PathStrokeType(1.0f));
    }

    if (showsFocus(button, false))
    {
        g.setColour(colour(palette::accentAmber));
        g.strokePath(buttonShape({ 0.5f, 0.5f, w1, h1 }, r, button), juce::PathStrokeType(1.2f));
    }
}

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
        const auto brightness = std::sqrt(0.241f * on.getFloatRed() * on.getFloatRed() + 0.691f * on.getFloatGreen() * on.getFloatGreen()
                                          + 0.068f * on.getFloatBlue() * on.getFloatBlue());
        textColour = colour(brightness > 0.55f ? palette::thumbBottom : palette::cream);
    }
    else
        textColour = colour(dark ? palette::cream : (toggled ? 0xFF1C130C : palette::cream));

    const auto toggledOffDark = toggled && !dark;
    if (!enabled && toggledOffDark)
        textColour = colour(palette::secondaryText);
    else if (!enabled)
        textColour = textColour.withMultipliedAlpha(0.5f);
    g.setColour(textColour);

    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    const auto text = button.getButtonText();
    if (text == "<" || text == ">")
    {
        strokeChevron(g, w, h, text == ">", down);
        return;
    }

    g.setFont(getTextButtonFont(button, button.getHeight()));
    const auto compact = getProperty(button, keys::compactChoice, false);
    const auto margin = compact ? std::max(1, juce::roundToInt(h / 12.0f)) : static_cast<int>(std::min(h / 2.0f, 8.0f));
    auto textHeight = std::max(button.getHeight() - 2, 0);
    if (!isConnected(button) && !dark)
        textHeight = std::max(textHeight - 1, 0);
    const juce::Rectangle<int> area(margin, 1 + (down ? 1 : 0), std::max(button.getWidth() - 2 * margin, 0), textHeight);
    const auto shown = getProperty(button, keys::verbatimText, false) ? text : toDisplayCase(text);
    g.drawFittedText(shown, area, juce::Justification::centred, 1, compact ? 1.0f : 0.8f);
}

void LookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto w = static_cast<float>(button.getWidth()), h = static_cast<float>(button.getHeight());
    const auto trackHeight = juce::jlimit(8.0f, 14.0f, 0.62f * h);
    const auto trackWidth = std::min(w - 2.0f, 1.8f * trackHeight);
    if (trackWidth <= 0.0f)
        return;

    const auto text = button.getButtonText();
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

    const auto border = on ? trackColour.darker(0.35f) : colour(highlighted ? palette::hoverOutline : palette::switchBorderOff);
    g.setColour(timesAlpha(border, m));
    g.drawRoundedRectangle(x0 + 0.5f, y0 + 0.5f, trackWidth - 1.0f, trackHeight - 1.0f, radius, 1.0f);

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
        g.setFont(archivoFont(juce::jlimit(9.0f, 30.0f, std::min(0.62f * h, 12.5f * std::max(h / 22.0f, 1.0f)))));
        const auto textX = static_cast<int>(trackWidth + 9.0f);
        g.drawFittedText(text, { textX, 0, std::max(button.getWidth() - textX, 0), button.getHeight() }, juce::Justification::centredLeft, 1, 0.8f);
    }
}

void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool down, int, int, int, int, juce::ComboBox& box)
{
    if (width <= 0 || height <= 0)
        return;

    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const auto r = std::min(0.3f * h, 5.0f);
    const auto m = box.isEnabled() ? 1.0f : 0.45f;
    const auto dark = isOnDark(box);
    const auto hovered = box.isMouseOverOrDragging(true);

    if (dark)
    {
        auto face = colour(palette::menu);
        face = down ? face.brighter(0.1f) : (hovered ? face.brighter(0.06f) : face);
        g.setColour(timesAlpha(face, m));
        g.fillRoundedRectangle(0.0f, 0.0f, w, h, r);
    }
    else
    {
        const auto w1 = std::max(w - 1.0f, 0.0f);
        const auto b = std::max(std::max(h - 1.0f, 0.0f) - 1.0f, 0.0f);
        g.setColour(juce::Colours::black.withAlpha(0.32f * m));
        g.fillRoundedRectangle(0.5f, 1.5f, w1, b, r);
        g.setGradientFill(vertical(timesAlpha(colour(down ? palette::comboPressedTop : palette::menu), m), 0.5f,
                                   timesAlpha(colour(down ? palette::comboPressedBottom : palette::comboBottom), m), b + 0.5f));
        g.fillRoundedRectangle(0.5f, 0.5f, w1, b, r);
        g.setColour(timesAlpha(hovered ? palette::withAlphaByte(palette::hoverOutline, 0xB2) : colour(palette::raisedOutline), m));
        g.drawRoundedRectangle(1.0f, 1.0f, std::max(w1 - 1.0f, 0.0f), std::max(b - 1.0f, 0.0f), r, 1.0f);
    }

    if (w >= 2.4f * h)
    {
        g.setColour(timesAlpha(colour(dark ? palette::cream : palette::labelText), m));
        const auto a = std::min(0.3f * h, 8.0f);
        const auto ax = w - a - 6.0f;
        juce::Path arrow;
        arrow.startNewSubPath(ax - 0.42f * a, h * 0.5f - 0.2f * a);
        arrow.lineTo(ax, h * 0.5f + 0.22f * a);
        arrow.lineTo(ax + 0.42f * a, h * 0.5f - 0.2f * a);
        g.strokePath(arrow, juce::PathStrokeType(1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (showsFocus(box, true))
    {
        g.setColour(colour(palette::accentAmber));
        g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), r, 1.2f);
    }
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth(), h = box.getHeight();
    const auto arrowSpace = static_cast<float>(w) >= 2.4f * static_cast<float>(h) ? std::min(h + 2, 20) : 0;
    const auto margin = std::min(w / 10, 8);
    const auto centred = box.getJustificationType().testFlags(juce::Justification::horizontallyCentred);
    label.setBounds(margin + (centred ? arrowSpace / 2 : 0), 0, std::max(w - 2 * margin - arrowSpace, 0), h);
    label.setFont(getComboBoxFont(box));
    label.setColour(juce::Label::textColourId, colour(palette::cream));
    label.setBorderSize({});
}

void LookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    if (label.isBeingEdited())
    {
        juce::LookAndFeel_V2::drawLabel(g, label);
        return;
    }

    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    if (dynamic_cast<juce::Slider*>(label.getParentComponent()) != nullptr)
    {
        const auto font = monoFont(getLabelFont(label).getHeight(), false);
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        g.setFont(font);
        g.drawFittedText(label.getText(), area, label.getJustificationType(),
                         std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight())),
                         label.getMinimumHorizontalScale());
    }
    else if (isOnDark(label) && !label.isColourSpecified(juce::Label::textColourId))
    {
        g.setColour(colour(palette::cream).withMultipliedAlpha(alpha));
        g.setFont(getLabelFont(label));
        g.drawFittedText(label.getText(), area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
    }
    else
    {
        juce::LookAndFeel_V2::drawLabel(g, label);
    }
}

juce::Label* LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox(slider);
    label->setFont(monoFont(12.5f, false));
    label->setColour(juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour(juce::Label::outlineWhenEditingColourId, colour(palette::accentAmber));
    return label;
}

void LookAndFeel::drawLinearSlider(juce::Graphics& g, int xi, int yi, int wi, int hi, float pos, float minPos, float maxPos,
                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto x = static_cast<float>(xi), y = static_cast<float>(yi), w = static_cast<float>(wi), h = static_cast<float>(hi);
    const auto disabledAlpha = slider.isEnabled() ? 1.0f : 0.5f;
    const auto fill = (slider.isColourSpecified(juce::Slider::trackColourId) ? slider.findColour(juce::Slider::trackColourId)
                                                                               : colour(palette::accentAmber))
                          .withMultipliedAlpha(disabledAlpha);

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        const auto dark = isOnDark(slider);
        g.setColour(colour(dark ? palette::menu : palette::well));
        g.fillRoundedRectangle(x, y, w, h, 4.0f);
        {
            const juce::Graphics::ScopedSaveState saved(g);
            const auto filled = style == juce::Slider::LinearBar ? juce::Rectangle<float>(x, y, pos - x, h)
                                                                 : juce::Rectangle<float>(x, pos, w, y + h - pos);
            g.reduceClipRegion(filled.toNearestInt());
            g.setColour(slider.isColourSpecified(juce::Slider::trackColourId) ? fill : palette::withAlphaByte(palette::accentAmber, 0x8C).withMultipliedAlpha(disabledAlpha));
            g.fillRoundedRectangle(x, y, w, h, 4.0f);
        }
        g.setColour(dark ? juce::Colours::black.withAlpha(0.3f) : colour(palette::outline));
        g.drawRoundedRectangle(x + 0.5f, y + 0.5f, w - 1.0f, h - 1.0f, 4.0f, 1.0f);
        return;
    }

    if (slider.isTwoValue() || slider.isThreeValue())
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, xi, yi, wi, hi, pos, minPos, maxPos, style, slider);
        return;
    }

    const auto horizontal = style == juce::Slider::LinearHorizontal;
    const auto track = horizontal ? juce::Rectangle<float>(x, y + h * 0.5f - 2.0f, w, 4.0f) : juce::Rectangle<float>(x + w * 0.5f - 2.0f, y, 4.0f, h);
    g.setColour(colour(palette::track));
    g.fillRoundedRectangle(track, 2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    g.drawRoundedRectangle(track, 2.0f, 0.75f);

    const auto range = slider.getRange();
    const auto bipolar = getProperty(slider, keys::bipolar, range.getStart() < 0.0 && range.getEnd() > 0.0);
    const auto zeroProportion = static_cast<float>(slider.valueToProportionOfLength(0.0));
    juce::Rectangle<float> filled;
    if (horizontal)
    {
        const auto zero = x + w * zeroProportion;
        const auto from = bipolar ? std::min(pos, zero) : x;
        const auto length = bipolar ? std::abs(pos - zero) : std::abs(pos - x);
        filled = { from, track.getY(), length, 4.0f };
    }
    else
    {
        const auto zero = (y + h) - h * zeroProportion;
        filled = bipolar ? juce::Rectangle<float>(track.getX(), std::min(pos, zero), 4.0f, std::abs(pos - zero))
                         : juce::Rectangle<float>(track.getX(), pos, 4.0f, y + h - pos);
    }
    g.setColour(fill);
    g.fillRoundedRectangle(filled, 2.0f);

    const auto thumb = horizontal ? juce::Rectangle<float>(pos - 4.5f, y + h * 0.5f - std::min(h, 16.0f) * 0.5f, 9.0f, std::min(h, 16.0f))
                                  : juce::Rectangle<float>(x + w * 0.5f - std::min(w, 16.0f) * 0.5f, pos - 4.5f, std::min(w, 16.0f), 9.0f);
    g.setColour(palette::withAlphaByte(palette::black, 0xB4));
    g.fillRoundedRectangle(thumb.translated(0.0f, 1.0f), 3.0f);
    g.setGradientFill(vertical(colour(palette::thumbTop), thumb.getY(), colour(palette::thumbBottom), thumb.getBottom()));
    g.fillRoundedRectangle(thumb, 3.0f);
    g.setColour(colour(slider.isMouseOver() ? palette::hoverOutline : palette::thumbOutline));
    g.drawRoundedRectangle(thumb.reduced(0.5f), 3.0f, 1.0f);

    if (showsFocus(slider, false))
    {
        g.setColour(colour(palette::accentAmber));
        g.drawRoundedRectangle(thumb.expanded(1.5f), 3.5f, 1.0f);
    }
}

juce::Label* LookAndFeel::createComboBoxTextBox(juce::ComboBox& box)
{
    auto* label = juce::LookAndFeel_V4::createComboBoxTextBox(box);
    label->setMouseClickGrabsKeyboardFocus(box.getMouseClickGrabsKeyboardFocus());
    return label;
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(colour(palette::outline));
    g.drawRect(0, 0, width, height, 1);
}

} // namespace tw
