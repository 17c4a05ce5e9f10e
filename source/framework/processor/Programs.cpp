// Factory programs as the host sees them: "Init" and the product's sounds. Choosing one sets
// every parameter (unlisted ones to their defaults) and clears Vary.
#include "BaseProcessor.h"
#include "StateNames.h"

namespace ambient
{

const juce::String BaseProcessor::getProgramName(int index)
{
    return juce::isPositiveAndBelow(index, getNumPrograms()) ? presets[static_cast<size_t>(index)].name
                                                             : juce::String();
}

void BaseProcessor::setCurrentProgram(int index)
{
    if (!juce::isPositiveAndBelow(index, getNumPrograms()))
        return;

    performUndoable([this, index] { applyProgram(index); });
    updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
}

void BaseProcessor::applyProgram(int index)
{
    const auto& preset = presets[static_cast<size_t>(index)];
    currentProgram = index;
    setPresetName(preset.name);

    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            setWithGesture(*ranged, presetValueFor(preset, *ranged));
        }
    }

    programLoaded(index);
    varyModulator.load(juce::ValueTree());
}

} // namespace ambient
