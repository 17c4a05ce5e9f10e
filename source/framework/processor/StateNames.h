// The names of the state document (elements in upper case, attributes in lowerCamelCase) and
// the one way the framework changes a parameter on the user's behalf.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient::names
{

inline const juce::Identifier preset("preset");
inline const juce::Identifier presetName("presetName");
inline const juce::Identifier randomAmount("randomAmount");
inline const juce::Identifier extra("EXTRA");
inline const juce::Identifier vary("VARY");
inline const juce::Identifier id("id");
inline const juce::Identifier value("value");
inline const juce::Identifier param("PARAM");

} // namespace ambient::names

namespace ambient
{

// The legal plain value a document entry holds for a parameter: its "value" clamped to the
// range and snapped; an entry without a readable, finite value gives the parameter's default.
inline float legalPlainValue(const juce::RangedAudioParameter& parameter, const juce::ValueTree& entry)
{
    const auto& range = parameter.getNormalisableRange();
    const auto fallback = parameter.convertFrom0to1(parameter.getDefaultValue());
    if (!entry.isValid() || !entry.hasProperty(names::value))
        return fallback;

    const auto& stored = entry.getProperty(names::value);
    const auto text = stored.toString().trim();
    const auto readable = stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool()
                          || (text.isNotEmpty() && text.containsOnly("0123456789+-.eE"));
    const auto value = static_cast<double>(stored);
    if (!readable || !std::isfinite(value))
        return fallback;
    return range.snapToLegalValue(static_cast<float>(juce::jlimit(static_cast<double>(range.start), static_cast<double>(range.end), value)));
}

// A full change gesture, so the host records it as automation.
inline void setWithGesture(juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalised);
    parameter.endChangeGesture();
}

} // namespace ambient
