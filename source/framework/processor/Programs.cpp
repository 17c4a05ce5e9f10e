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
    announceValuesFromMessageThread();
    updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
}

// A VST3 host that changes the program from its own thread learns the new values only as output
// of a later audio block, while its edit controller keeps the old ones; a host that re-reads the
// controller on the program-change notification then sends the old values back and the program is
// lost. Announcing every value again from the message thread updates the controller and tells the
// host through the regular edit calls. Posted before the notification, so it runs first.
void BaseProcessor::announceValuesFromMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr || manager->isThisTheMessageThread())
        return;

    deferredCalls.post([this] {
        for (auto* parameter : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                setWithGesture(*ranged, ranged->getValue());
    });
}

void BaseProcessor::applyProgram(int index)
{
    const auto& preset = presets[static_cast<size_t>(index)];

    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
        {
            setWithGesture(*ranged, presetValueFor(preset, *ranged));
        }
    }

    programLoaded(index);
    varyModulator.load(juce::ValueTree());
    setPresetIdentity(identityOfCurrentSound(index, preset.name, {}));
}

} // namespace ambient
