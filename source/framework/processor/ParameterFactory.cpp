/*
 * Builds float parameters whose skew, display text and text parsing belong together. A parameter's
 * two text functions go through valueToText and, for typed input, readTypedValue with textToValue
 * behind it. unitOf relies on the format valueToText writes, a number, a space and the unit, so a
 * change to that format must be made in both.
 */
#include "ParameterFactory.h"

#include "DocumentNumbers.h"
#include "TypedValue.h"

#include <cmath>

namespace ambient
{

float skewForCentre(float start, float end, float centre)
{
    // -1 is the "no centre" marker, even for a range that contains it (such as -24..12 dB).
    if (centre == noCentre || !(start < centre && centre < end))
        return 1.0f;

    // Solves proportion^skew = 0.5 for the skew. For a range of 0 to 10 with centre 2.5 the
    // proportion is 0.25 and the skew 0.5, and 0.25^0.5 is 0.5.
    return static_cast<float>(std::log(0.5) / std::log((centre - start) / (end - start)));
}

juce::String valueToText(float value, const juce::String& unit)
{
    if (unit == "Hz" && std::abs(value) >= 1000.0f)
        return juce::String(value / 1000.0f, 2) + " kHz";

    // Tiny values print as 0 so that zero never shows a minus sign.
    if (std::abs(value) < 0.005f)
        value = 0.0f;

    // Decimals are chosen before rounding, so 9.996 prints as "10.00", not "10.0".
    const auto magnitude = std::abs(value);
    const int decimals = magnitude < 10.0f ? 2 : (magnitude < 100.0f ? 1 : 0);
    auto text = decimals > 0 ? juce::String(value, decimals) : juce::String(juce::roundToInt(value));

    return unit.isEmpty() ? text : text + " " + unit;
}

namespace
{
// Accepts "-.5" but refuses "inf" and "nan", which std::from_chars would read as numbers.
bool startsWithNumber(const juce::String& text)
{
    const auto trimmed = text.trimStart();
    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    return juce::CharacterFunctions::isDigit(*p);
}
} // namespace

float textToValue(const juce::String& text, float fallback)
{
    if (!startsWithNumber(text))
        return fallback;
    const auto value = readNumber(text);
    // The bound lies just below the largest float: "1e39" is finite as a double but would not fit,
    // so it gives the fallback.
    return std::isfinite(value) && std::abs(value) < 3.0e38 ? static_cast<float>(value) : fallback;
}

float textToValue(const juce::String& text)
{
    return textToValue(text, 0.0f);
}

juce::String unitOf(const juce::RangedAudioParameter& parameter)
{
    const auto text = parameter.getText(0.0f, 0);
    const auto space = text.lastIndexOfChar(' ');
    const auto unit = space > 0 ? text.substring(space + 1) : juce::String();
    // A range that starts at 1000 Hz or more shows "kHz" here, though its values are in Hz.
    return unit == "kHz" ? juce::String("Hz") : unit;
}

void addFloat(juce::AudioProcessorValueTreeState::ParameterLayout& layout, const char* id, const char* name,
              float start, float end, float defaultValue, const char* unit, float centre)
{
    juce::NormalisableRange<float> range(start, end, 0.0f, 1.0f);
    range.skew = skewForCentre(start, end, centre);

    const juce::String unitText(unit);
    // The lambdas outlive this call, so they capture copies, the unit as a string of its own.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withStringFromValueFunction([unitText](float value, int) { return valueToText(value, unitText); })
                          .withValueFromStringFunction([defaultValue, unitText, start](const juce::String& text) {
                              const auto typed = readTypedValue(text, unitText);
                              if (typed.isMinimum)
                                  return start;
                              return typed.value ? *typed.value : textToValue(text, defaultValue);
                          });

    layout.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID(id, 1), name, range, defaultValue,
                                                           attributes));
}

} // namespace ambient
