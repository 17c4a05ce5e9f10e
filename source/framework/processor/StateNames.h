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

} // namespace ambient::names

namespace ambient
{

// A full change gesture, so the host records it as automation.
inline void setWithGesture(juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(normalised);
    parameter.endChangeGesture();
}

} // namespace ambient
