// The text under a knob in the cell arrangement: the caption row (name, or the value with its
// unit while the mouse is over the knob) and the value pill. Both split a value text at its last
// space into a monospaced number and a smaller unit on one baseline.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

struct SplitValueText
{
    juce::String number, unit;
};

// "8.00 s" -> "8.00" and "s"; a text without a space after its first character is all number.
SplitValueText splitValueText(const juce::String& text);

void drawKnobCaption(juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Slider& slider, const juce::String& caption);

void drawValuePill(juce::Graphics& g, juce::Rectangle<float> area, float s, juce::Slider& slider, const juce::String& text);

} // namespace tw
