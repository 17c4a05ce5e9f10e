// A/B compare and the mix lock: two sounds to switch between, and a mix that whole-sound edits
// leave alone.
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "DocumentNumbers.h"
#include "StateNames.h"
#include "ThreadRules.h"

namespace ambient
{

SoundSession::Compare SoundSession::getCompare() const
{
    // The copy shares ownership of the other slot, so its sound outlives a replacement made by
    // another thread after the lock is released.
    const juce::ScopedLock lock(identityLock);
    return compare;
}

void SoundSession::setCompare(Compare state)
{
    const juce::ScopedLock lock(identityLock);
    activeSlot = state.active;
    compare = std::move(state);
}

void SoundSession::selectSlot(int slot)
{
    threads::expectMessageThread("selectSlot");
    if ((slot != slotA && slot != slotB) || slot == getActiveSlot())
        return;

    performUndoable([this, slot] {
        // Taken before applySound overwrites the parameters; afterwards the sound being left could
        // no longer be read.
        auto leaving = std::make_shared<const SoundSlot>(SoundSlot { makeSnapshot(), getPresetIdentity() });
        const auto before = getCompare();
        const auto arriving = before.other != nullptr ? before.other : leaving; // a slot never set apart is a copy
        applySound(arriving->sound, isMixLocked());
        showIdentity(arriving->identity);
        // With X live in A and Y stored, choosing B makes Y live and stores X. On the first switch
        // nothing is stored, so both slots end up with X.
        setCompare({ slot, std::move(leaving) });
    });
}

void SoundSession::copyActiveSlotToOther()
{
    threads::expectMessageThread("copyActiveSlotToOther");
    performUndoable([this] {
        auto state = getCompare();
        state.other = std::make_shared<const SoundSlot>(SoundSlot { makeSnapshot(), getPresetIdentity() });
        setCompare(std::move(state));
    });
}

juce::ValueTree SoundSession::makeCompareChild()
{
    const auto state = getCompare();
    // The invalid tree stands for "never set apart"; restoreCompare turns it back into slot A with
    // no other sound.
    if (state.other == nullptr)
        return {};

    // The other slot is written as a host state of its own: its sound, program and name.
    juce::ValueTree child(names::compare);
    child.setProperty(names::active, state.active, nullptr);
    // A ValueTree is a handle to shared data, and undo entries may share this slot. Writing the
    // attributes into a copy keeps them out of those entries.
    auto other = state.other->sound.createCopy();
    other.setProperty(names::preset, state.other->identity.program, nullptr);
    other.setProperty(names::presetName, state.other->identity.name, nullptr);
    child.appendChild(other, nullptr);
    return child;
}

void SoundSession::restoreCompare(const juce::ValueTree& child)
{
    const auto stored = child.getChildWithName(parameters.state.getType());
    if (!child.isValid() || !stored.isValid())
    {
        setCompare({});
        return;
    }

    auto sound = stored.createCopy();
    const auto program = readNumber(sound.getProperty(names::preset, 0));
    PresetIdentity identity;
    // Checked as a double before the cast, since casting an out-of-range number to int is
    // undefined. With four programs 3 stays 3, while 4, -1 and NaN fall back to 0.
    identity.program = program >= 0.0 && program < static_cast<double>(getNumPrograms()) ? static_cast<int>(program) : 0;
    identity.name = sound.getProperty(names::presetName, "Init").toString();
    // These attributes belong to the host state, not to the sound, and are removed only after
    // program and name have been read from them.
    for (const auto& attribute : { names::preset, names::presetName, names::randomAmount, names::editorScale, names::mixLock })
        sound.removeProperty(attribute, nullptr);
    removeChildrenNamed(sound, names::compare);
    // Packed from the cleaned tree, so the restored slot is measured against its own stored sound.
    identity.sound = compactForm(sound);

    const auto active = readNumber(child.getProperty(names::active, slotA)) == slotB ? slotB : slotA;
    setCompare({ active, std::make_shared<const SoundSlot>(SoundSlot { std::move(sound), std::move(identity) }) });
}

void SoundSession::setMixLocked(bool locked)
{
    // exchange() returns the old value in the same step, so a call that changes nothing sends no
    // message.
    if (mixLocked.exchange(locked) != locked)
        processor.sendChangeMessage();
}

} // namespace ambient
