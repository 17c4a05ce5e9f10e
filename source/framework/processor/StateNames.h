// The names of the state document (elements in upper case, attributes in lowerCamelCase) and
// the one way the framework changes a parameter on the user's behalf.
#pragma once

#include "DocumentNumbers.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient::names
{

inline const juce::Identifier preset("preset");
inline const juce::Identifier presetName("presetName");
inline const juce::Identifier randomAmount("randomAmount");
inline const juce::Identifier editorScale("editorScale");
inline const juce::Identifier mixLock("mixLock");
inline const juce::Identifier compare("COMPARE");
inline const juce::Identifier active("active");
inline const juce::Identifier extra("EXTRA");
inline const juce::Identifier vary("VARY");
inline const juce::Identifier id("id");
inline const juce::Identifier value("value");
inline const juce::Identifier param("PARAM");

} // namespace ambient::names

namespace ambient
{

// A plain value that survives the parameter's trip through its normalised form: set from it, a
// parameter reports it back unchanged, so what the document says, what the parameter state writes
// next and what a snapshot of it gives back agree. The trip through a skewed range can move an
// arbitrary value by a rounding step; values the plug-in wrote itself already survive it.
inline float representablePlainValue(const juce::RangedAudioParameter& parameter, float value)
{
    const auto trip = [&parameter](float plain) { return parameter.convertFrom0to1(parameter.convertTo0to1(plain)); };
    for (int step = 0; step < 4 && trip(trip(value)) != value; ++step)
        value = trip(value);
    return value;
}

// The plain value a parameter reports, as the parameter state writes it into a document.
inline float reportedPlainValue(const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1(parameter.getValue());
}

// The legal plain value a document entry holds for a parameter: its "value" clamped to the
// range, snapped, and made representable unless the parameter reports it already; an entry
// without a readable, finite value gives the parameter's default.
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
    const auto value = readNumber(stored);
    if (!readable || !std::isfinite(value))
        return fallback;
    const auto clamped = static_cast<float>(juce::jlimit(static_cast<double>(range.start), static_cast<double>(range.end), value));
    const auto legal = range.snapToLegalValue(clamped);
    return legal == reportedPlainValue(parameter) ? legal : representablePlainValue(parameter, legal);
}

// A full change gesture, so the host records it as automation.
inline void setWithGesture(juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalised);
    parameter.endChangeGesture();
}

// Removes every child of that name. A document from outside may carry a child twice; saving
// rebuilds "EXTRA" and "VARY" from scratch, so none of the old ones may stay behind (the saved
// document would differ on every save).
inline void removeChildrenNamed(juce::ValueTree& root, const juce::Identifier& name)
{
    for (auto child = root.getChildWithName(name); child.isValid(); child = root.getChildWithName(name))
        root.removeChild(child, nullptr);
}

} // namespace ambient
