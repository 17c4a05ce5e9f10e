/*
 * Works out the normalised value a factory preset gives a parameter, starting from the default.
 */
#include "FactoryPreset.h"

namespace ambient
{

float presetValueFor(const FactoryPreset& preset, const juce::RangedAudioParameter& parameter)
{
    auto normalised = parameter.getDefaultValue();
    const auto& range = parameter.getNormalisableRange();

    // Snapping comes before normalising, so an out-of-range plain value ends at a legal one.
    for (const auto& [id, value] : preset.values)
        if (id == parameter.getParameterID())
            normalised = range.convertTo0to1(range.snapToLegalValue(value));

    return normalised;
}

} // namespace ambient
