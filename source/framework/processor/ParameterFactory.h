// Creates the framework's float parameters: the range with its skew from a centre value, and the
// value texts every product shares. Products build their parameter layouts with these.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

constexpr float noCentre = -1.0f;

// Skew that puts `centre` at normalised 0.5; 1 (linear) for `noCentre` or a centre not strictly inside the range.
float skewForCentre(float start, float end, float centre);

// "8.00 s", "40.0 %", "100 %", "12.00 kHz": two decimals below 10, one below 100, none above.
juce::String valueToText(float value, const juce::String& unit);

// The number at the start of the text, in the parameter's own unit; units after it are ignored.
// Text that does not start with a number, or a number that is not finite ("1e999"), gives the
// fallback: a parameter uses its default, so that typed nonsense never reaches the sound. A
// parameter reads a host's text with readTypedValue first (units and their prefixes), and with
// this only where that refuses it.
float textToValue(const juce::String& text, float fallback);
float textToValue(const juce::String& text); // fallback 0

// The unit a float parameter's value texts carry ("s", "Hz", "%", ...; empty for none).
juce::String unitOf(const juce::RangedAudioParameter& parameter);

void addFloat(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
              float start, float end, float defaultValue, const char* unit, float centre);

} // namespace ambient
