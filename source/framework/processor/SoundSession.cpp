/*
 * Sets up the session and keeps the record of which preset the current sound was loaded as. Naming
 * a sound takes a snapshot, packs it into bytes and stores them with program, name and file under
 * a lock. soundDiffersFromPreset() later unpacks those bytes and compares them with a new
 * snapshot. A record without bytes stands for a fresh instance, whose sound is rebuilt from the
 * parameter defaults. Because the snapshot reads the live parameters, a sound must be fully
 * applied before it is named.
 */
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "StateNames.h"
#include "ThreadRules.h"

namespace ambient
{

namespace
{
// "Init" takes index 0 with no listed values, so the product's first preset is program 1 and the
// list is never empty.
std::vector<FactoryPreset> withInitFirst(std::vector<FactoryPreset> factoryPresets)
{
    std::vector<FactoryPreset> list { { "Init", {} } };
    for (auto& preset : factoryPresets)
        list.push_back(std::move(preset));
    return list;
}
} // namespace

SoundSession::SoundSession(BaseProcessor& owner, juce::AudioProcessorValueTreeState& state, VaryModulator& vary,
                           std::vector<FactoryPreset> factoryPresets)
    : processor(owner)
    , parameters(state)
    , varyModulator(vary)
    , programs(withInitFirst(std::move(factoryPresets)))
{
    // The mix is excluded here whether or not the mix lock is on.
    excludeFromRandom({ "output", "gain", "volume", "mix" });
    setRandomAmount(0.3f);
}

PresetIdentity SoundSession::getPresetIdentity() const
{
    const juce::ScopedLock lock(identityLock);
    return presetIdentity;
}

void SoundSession::setPresetIdentity(PresetIdentity identity)
{
    const juce::ScopedLock lock(identityLock);
    // Set under the same lock as the record, so two writers cannot leave the two disagreeing. A
    // reader without the lock may see the new program slightly before the new name.
    shownProgram = identity.program;
    presetIdentity = std::move(identity);
}

void SoundSession::showIdentity(PresetIdentity identity)
{
    // The old program is read before the record is replaced, and the host is told afterwards, so a
    // host that asks back gets the new one.
    const auto programBefore = getShownProgram();
    const auto program = identity.program;
    setPresetIdentity(std::move(identity));
    if (programBefore != program)
        processor.updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
}

std::shared_ptr<const juce::MemoryBlock> SoundSession::compactForm(const juce::ValueTree& sound)
{
    auto block = std::make_shared<juce::MemoryBlock>();
    juce::MemoryOutputStream out(*block, false);
    sound.writeToStream(out);
    // The stream may grow its block ahead of need; flushing trims it to the bytes written.
    out.flush();
    return block;
}

PresetIdentity SoundSession::identityOfCurrentSound(int program, const juce::String& name, const juce::File& file)
{
    return { program, name, file, compactForm(makeSnapshot()) };
}

void SoundSession::identifyAsPreset(const juce::String& name, const juce::File& file)
{
    threads::expectMessageThread("identifyAsPreset");
    setPresetIdentity(identityOfCurrentSound(getShownProgram(), name, file));
}

void SoundSession::identifyRestoredState(int program, const juce::String& name)
{
    setPresetIdentity(identityOfCurrentSound(program, name, {}));
}

bool SoundSession::soundDiffersFromPreset()
{
    threads::expectMessageThread("soundDiffersFromPreset");
    const auto reference = getPresetIdentity().sound;
    auto now = makeSnapshot();
    auto sound = reference == nullptr ? initialSound(now)
                                      : juce::ValueTree::readFromData(reference->getData(), reference->getSize());
    // Without a readable reference there is nothing to compare, so the sound counts as unedited.
    if (!sound.isValid())
        return false;
    // A locked mix is the user's, not the preset's: it does not make the sound an edit.
    if (isMixLocked())
        if (auto locked = now.getChildWithProperty(names::id, lockedParameter); locked.isValid())
            locked.setProperty(names::value, sound.getChildWithProperty(names::id, lockedParameter)
                                                 .getProperty(names::value, locked.getProperty(names::value)), nullptr);
    // The preset's sound goes first because the tolerance is scaled by the first argument: a
    // preset value of 2000 allows a difference of 0.02, and values up to 1 allow 0.00001.
    return !isSameSound(sound, now);
}

// The sound of a fresh instance ("Init"), shaped as `snapshot`: every parameter at its default,
// no Vary range, the rate at its default; the product's extra state as it is now.
juce::ValueTree SoundSession::initialSound(const juce::ValueTree& snapshot)
{
    // A copy, because the caller still compares `snapshot` with the result.
    auto initial = snapshot.createCopy();
    for (auto entry : initial)
        if (auto* parameter = parameters.getParameter(entry.getProperty(names::id).toString()))
            entry.setProperty(names::value, parameter->convertFrom0to1(parameter->getDefaultValue()), nullptr);
    removeChildrenNamed(initial, names::vary);
    // An empty child is put back because isSameSound counts a child present on one side only as a
    // difference.
    initial.appendChild(juce::ValueTree(names::vary), nullptr);
    return initial;
}

} // namespace ambient
