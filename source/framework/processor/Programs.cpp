// Factory programs as the host sees them: "Init" and the product's sounds. Choosing one sets
// every parameter (unlisted ones to their defaults) and clears Vary.
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "StateNames.h"
#include "ThreadRules.h"

namespace ambient
{

juce::String SoundSession::getProgramName(int index) const
{
    return juce::isPositiveAndBelow(index, getNumPrograms()) ? programs[static_cast<size_t>(index)].name
                                                             : juce::String();
}

void SoundSession::selectProgram(int index)
{
    if (!juce::isPositiveAndBelow(index, getNumPrograms()))
        return;

    if (threads::isMessageThread())
    {
        performUndoable([this, index] { applyProgram(index); });
    }
    else
    {
        // The host's own thread: the history is the message thread's, so this change is not
        // recorded; the next recorded edit takes the sound as it then is.
        applyProgram(index);
        processor.sendChangeMessage();
        announceValuesFromMessageThread();
    }
    processor.updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
}

// A VST3 host that changes the program from its own thread learns the new values only as output
// of a later audio block, while its edit controller keeps the old ones; a host that re-reads the
// controller on the program-change notification then sends the old values back and the program is
// lost. Announcing every value again from the message thread updates the controller and tells the
// host through the regular edit calls. Posted before the notification, so it runs first.
void SoundSession::announceValuesFromMessageThread()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    deferredCalls.post([this] {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
                setWithGesture(*ranged, ranged->getValue());
    });
}

void SoundSession::applyProgram(int index)
{
    const auto& preset = programs[static_cast<size_t>(index)];

    const auto keepLocked = isMixLocked();
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            if (!keepLocked || ranged->getParameterID() != lockedParameter)
                setWithGesture(*ranged, presetValueFor(preset, *ranged));

    processor.programLoaded(index);
    varyModulator.load(juce::ValueTree());
    setPresetIdentity(identityOfCurrentSound(index, preset.name, {}));
}

} // namespace ambient
