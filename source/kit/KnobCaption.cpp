/*
 * Lays out and paints the two text rows of a knob's cell. Both drawing functions read the slider's
 * preview and mouse state and can split a text into number and unit, shrink both fonts and the gap
 * by one factor when they are too wide, and end in drawNumberAndUnit. The caption row also has a
 * plain path that draws the name in one font. For the pill, valuePillGeometry settles fonts and
 * rectangle first, so the layout can be measured without painting. The scale s multiplies the
 * sizes, with pixel floors under the fonts.
 */
#include "KnobCaption.h"

#include "Fonts.h"
#include "KnobState.h"
#include "Palette.h"

namespace tw
{

namespace
{
// Compares the position along the slider, not the value, so a skewed range counts by travel: on a
// linear 0 to 1000 range, 1 is at the minimum and 3 is not.
bool atMinimum(juce::Slider& slider)
{
    const auto proportion = slider.valueToProportionOfLength(slider.getValue());
    return !(proportion >= 0.002); // a value that cannot be placed reads as the minimum
}

juce::String valueText(juce::Slider& slider)
{
    return slider.getTextFromValue(slider.getValue());
}

// Draws number and unit centred on `centreX`, the unit lowered so both share the number's baseline.
void drawNumberAndUnit(juce::Graphics& g, const SplitValueText& split, const juce::Font& numberFont, const juce::Font& unitFont,
                       float gap, float centreX, juce::Rectangle<float> row, juce::Colour numberColour, juce::Colour unitColour)
{
    const auto numberWidth = numberFont.getStringWidthFloat(split.number);
    const auto unitWidth = split.unit.isEmpty() ? 0.0f : unitFont.getStringWidthFloat(split.unit);
    const auto left = centreX - (numberWidth + gap + unitWidth) / 2.0f;

    g.setFont(numberFont);
    g.setColour(numberColour);
    g.drawText(split.number, juce::Rectangle<float>(left, row.getY(), numberWidth + 1.0f, row.getHeight()),
               juce::Justification::centredLeft, false);

    if (split.unit.isEmpty())
        return;
    // Each text is centred by its own font's height, which leaves the smaller font's baseline
    // higher by about half the difference in ascent; ascents of 10 and 8 lower the unit by 1.
    const auto drop = (numberFont.getAscent() - unitFont.getAscent()) / 2.0f;
    g.setFont(unitFont);
    g.setColour(unitColour);
    g.drawText(split.unit, juce::Rectangle<float>(left + numberWidth + gap, row.getY() + drop, unitWidth + 1.0f, row.getHeight()),
               juce::Justification::centredLeft, false);
}
} // namespace

float cellTextMargin(float s)
{
    return std::max(2.0f * s, 2.5f);
}

juce::Font fontFittingWidth(const juce::Font& font, const juce::String& text, float width)
{
    constexpr auto smallest = legibleTextHeight;
    const auto textWidth = font.getStringWidthFloat(text);
    if (textWidth <= width || textWidth <= 0.0f || font.getHeight() <= smallest)
        return font;
    // Width follows height nearly in proportion: text 60 wide at height 12 gets height 10 for a
    // width of 50. At the floor of 9 it may still be too wide.
    return font.withHeight(std::max(smallest, font.getHeight() * width / textWidth));
}

ValuePillGeometry valuePillGeometry(juce::Rectangle<float> area, float s, const SplitValueText& split, float maxHeight)
{
    ValuePillGeometry geometry;
    // The height limit caps the font through the same 1.45 ratio that sizes the pill: with s = 1
    // and maxHeight 14.5 the font is 10, not 11. The cap never falls below 9.
    const auto fn = std::min(std::max(11.0f * s, 10.0f), std::max(maxHeight / 1.45f, legibleTextHeight));
    geometry.numberFont = monoFont(fn, true);
    geometry.unitFont = archivoFont(std::min(std::max(10.5f * s, 10.0f), fn));
    geometry.gap = split.unit.isEmpty() ? 0.0f : std::max(2.5f * s, 1.5f);
    const auto measure = [&split, &geometry] {
        return geometry.numberFont.getStringWidthFloat(split.number) + geometry.gap
               + (split.unit.isEmpty() ? 0.0f : geometry.unitFont.getStringWidthFloat(split.unit));
    };
    geometry.textWidth = measure();

    // The widest pill the row allows, and the text shrunk to sit inside it with some air.
    const auto widest = std::max(area.getWidth() - 2.0f * cellTextMargin(s), 0.0f);
    // With s = 1 a row 60 wide allows a pill of 55 and text of 49; the floor of 1 keeps the shrink
    // factor positive in very narrow rows.
    const auto room = std::max(widest - std::max(6.0f * s, 4.0f), 1.0f);
    if (geometry.textWidth > room)
    {
        const auto k = room / geometry.textWidth;
        geometry.numberFont = geometry.numberFont.withHeight(std::max(legibleTextHeight, geometry.numberFont.getHeight() * k));
        geometry.unitFont = geometry.unitFont.withHeight(std::max(legibleTextHeight, geometry.unitFont.getHeight() * k));
        geometry.gap *= k;
        // The unit never outgrows the number it belongs to.
        geometry.unitFont = geometry.unitFont.withHeight(std::min(geometry.unitFont.getHeight(), geometry.numberFont.getHeight()));
        // Measured again because the 9-pixel floor can leave the text wider than k asked for.
        geometry.textWidth = measure();
    }

    auto pillWidth = std::min(area.getWidth(), 44.0f * s);
    // Padding of 9 s a side wins over the preferred 44 s, and the row wins over both: with s = 1
    // in a row 60 wide, text of 30 gives 48, and text of 40 gives 58, cut to 55.
    if (pillWidth <= geometry.textWidth + 18.0f * s)
        pillWidth = geometry.textWidth + 18.0f * s;
    pillWidth = std::min(pillWidth, widest);
    // fn is the size before any shrinking to the width, so long and short values in the same row
    // get pills of equal height. The pill fills the row up to maxHeight but never drops under 1.45
    // fn.
    const auto pillHeight = std::min(std::max(1.45f * fn, area.getHeight()), std::max(maxHeight, 1.45f * fn));
    geometry.pill = area.withSizeKeepingCentre(std::max(pillWidth, 0.0f), pillHeight);
    return geometry;
}

SplitValueText splitValueText(const juce::String& text)
{
    const auto space = text.lastIndexOfChar(' ');
    // Catches both no space (-1) and a leading one (0), which would leave the number empty.
    if (space < 1)
        return { text, {} };
    return { text.substring(0, space), text.substring(space + 1) };
}

void drawKnobCaption(juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Slider& slider, const juce::String& caption)
{
    if (!std::isfinite(s) || s <= 0.0f)
        return;

    const auto f = std::max(11.0f * s, 10.3f);
    const auto row = area.withSizeKeepingCentre(area.getWidth(), std::max(1.2f * f, area.getHeight()));
    const auto preview = knobPreviewState(slider);
    const auto showsValue = preview == 1 || preview == 2;

    if (showsValue || slider.isMouseOver(true))
    {
        const auto text = showsValue ? valueText(slider) : caption;
        auto numberColour = juce::Colour(palette::valueNumbers);
        if (atMinimum(slider))
            numberColour = juce::Colour(palette::secondaryText);
        else if (slider.isMouseButtonDown() || preview == 2)
            numberColour = juce::Colour(palette::deepAmber);

        const auto split = splitValueText(text);
        const auto gap = split.unit.isEmpty() ? 0.0f : std::max(2.0f * s, 1.5f);
        auto numberFont = monoFont(f, true);
        auto unitFont = archivoFont(std::max(11.0f * s, 10.0f));
        const auto width = numberFont.getStringWidthFloat(split.number) + gap + unitFont.getStringWidthFloat(split.unit);
        const auto room = std::max(row.getWidth() - 2.0f * cellTextMargin(s), 1.0f);
        const auto k = width > room ? room / width : 1.0f;
        numberFont = numberFont.withHeight(std::max(legibleTextHeight, numberFont.getHeight() * k));
        unitFont = unitFont.withHeight(std::max(legibleTextHeight, unitFont.getHeight() * k));
        drawNumberAndUnit(g, split, numberFont, unitFont, gap * k, row.getCentreX(), row, numberColour,
                          juce::Colour(palette::secondaryText));
        return;
    }

    g.setFont(fontFittingWidth(archivoFont(f), caption, row.getWidth() - 2.0f * cellTextMargin(s)));
    g.setColour(slider.isEnabled() ? palette::withAlpha(palette::labelText, 0.8f) : juce::Colour(palette::dim));
    g.drawText(caption, row, juce::Justification::centred, false);
}

void drawValuePill(juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Slider& slider, const juce::String& text,
                   float maxHeight)
{
    if (!std::isfinite(s) || s <= 0.0f || area.isEmpty())
        return;

    const auto enabled = slider.isEnabled();
    const auto preview = knobPreviewState(slider);
    // A disabled knob shows neither state, whatever the mouse or preview says.
    const auto pressed = enabled && (slider.isMouseButtonDown() || preview == 2);
    const auto hover = enabled && (pressed || slider.isMouseOver(true) || preview == 1);

    const auto split = splitValueText(text);
    const auto geometry = valuePillGeometry(area, s, split, maxHeight);
    const auto& pill = geometry.pill;
    const auto pillHeight = pill.getHeight();
    const auto radius = pillHeight / 2.0f;

    g.setGradientFill(juce::ColourGradient(juce::Colour(pressed ? palette::valuePillPressedTop : palette::window), 0.0f, pill.getY(),
                                           juce::Colour(pressed ? palette::valuePillPressedBottom : palette::pillBottom), 0.0f,
                                           pill.getBottom(), false));
    g.fillRoundedRectangle(pill, radius);

    {
        // The top shadow is filled as a plain rectangle, so the clip gives it the pill's round
        // ends; restoring the state frees the light line and outline below from that clip.
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path shape;
        shape.addRoundedRectangle(pill, radius);
        g.reduceClipRegion(shape);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x72000000u), 0.0f, pill.getY(), juce::Colours::transparentBlack, 0.0f,
                                               pill.getY() + 3.0f * s, false));
        g.fillRect(pill.withHeight(3.0f * s));
    }

    const auto k = std::max(0.75f * s, 1.0f);
    if (pill.getWidth() > pillHeight)
    {
        g.setColour(juce::Colour(0x14FFFFFFu));
        g.drawLine(pill.getX() + radius, pill.getBottom() + k / 2.0f, pill.getRight() - radius, pill.getBottom() + k / 2.0f, k);
    }

    g.setColour(pressed ? juce::Colour(palette::accentAmber)
                        : hover ? palette::withAlphaByte(palette::hoverOutline, 0xBF) : juce::Colour(palette::outline));
    g.drawRoundedRectangle(pill.reduced(k / 2.0f), radius, k);

    auto numberColour = juce::Colour(palette::cream);
    // Disabled comes before pressed and pressed before the minimum, so a knob held at its lowest
    // value keeps the pressed colour.
    if (!enabled)
        numberColour = juce::Colour(palette::dim);
    else if (pressed)
        numberColour = juce::Colour(palette::deepAmber);
    else if (atMinimum(slider))
        numberColour = juce::Colour(palette::secondaryText);

    drawNumberAndUnit(g, split, geometry.numberFont, geometry.unitFont, geometry.gap, pill.getCentreX(), pill, numberColour,
                      juce::Colour(enabled ? palette::secondaryText : palette::dim));
}

} // namespace tw
