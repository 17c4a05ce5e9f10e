// A factory sound: a name and the parameter values that make it; every parameter it does not
// list goes back to its default when the sound is chosen.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace ambient
{

struct FactoryPreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values; // parameter ID, plain value
};

// The normalised value a preset gives one parameter: its default unless the preset lists it
// (a later entry for the same ID wins).
float presetValueFor(const FactoryPreset& preset, const juce::RangedAudioParameter& parameter);

} // namespace ambient
