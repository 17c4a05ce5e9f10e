// The text under a knob in the cell arrangement: the caption row (name, or the value with its
// unit while the mouse is over the knob) and the value pill. Both split a value text at its last
// space into a monospaced number and a smaller unit on one baseline.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

namespace tw
{

struct SplitValueText
{
    juce::String number, unit;
};

// "8.00 s" -> "8.00" and "s"; a text without a space after its first character is all number.
SplitValueText splitValueText(const juce::String& text);

// Where a value pill and its text go in a value row. Pill and text stay inside the row, clear of
// its sides (neighbouring cells touch): at small sizes the fonts shrink until the text fits.
struct ValuePillGeometry
{
    juce::Rectangle<float> pill;
    juce::Font numberFont, unitFont;
    float gap = 0.0f, textWidth = 0.0f;
};
// `maxHeight` keeps the pill (and so its text) off the caption above and inside the cell below.
ValuePillGeometry valuePillGeometry(juce::Rectangle<float> area, float s, const SplitValueText& split,
                                    float maxHeight = std::numeric_limits<float>::max());

// The smallest text a knob's cell draws, in pixels: below it a value pill is left out (the
// caption then shows the value while the mouse is over the knob) rather than drawn unreadable.
inline constexpr float legibleTextHeight = 9.0f;
// The smallest pill that holds text of that height.
inline constexpr float smallestPillHeight = 1.45f * legibleTextHeight;

// The space a row's text keeps from each side of its cell, so texts of neighbouring cells never
// meet (at least 2.5 px: 5 px between neighbours at the smallest sizes).
float cellTextMargin(float s);

// `font` made smaller, down to legibleTextHeight, until `text` fits `width`.
juce::Font fontFittingWidth(const juce::Font& font, const juce::String& text, float width);

void drawKnobCaption(juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Slider& slider, const juce::String& caption);

void drawValuePill(juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Slider& slider, const juce::String& text,
                   float maxHeight = std::numeric_limits<float>::max());

} // namespace tw
