// Sound snapshots: what the undo history keeps and a user preset file holds.
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "ThreadRules.h"
#include "StateNames.h"

namespace ambient
{

namespace
{
bool sameChild(const juce::ValueTree& a, const juce::ValueTree& b, const juce::Identifier& type)
{
    const auto childA = a.getChildWithName(type);
    const auto childB = b.getChildWithName(type);
    if (!childA.isValid() || !childB.isValid())
        return childA.isValid() == childB.isValid();
    return childA.isEquivalentTo(childB);
}

int countEntries(const juce::ValueTree& tree)
{
    int count = 0;
    for (const auto& child : tree)
        if (child.hasProperty(names::id))
            ++count;
    return count;
}
} // namespace

juce::ValueTree SoundSession::makeSnapshot()
{
    auto snapshot = parameters.copyState(); // under the parameter state's own lock
    snapshot.removeProperty(names::randomAmount, nullptr);
    snapshot.removeProperty(names::presetName, nullptr);
    writeExtraAndVary(snapshot);
    return snapshot;
}

void SoundSession::applySnapshot(const juce::ValueTree& snapshot)
{
    threads::expectMessageThread("applySnapshot");
    applySound(snapshot, false);
}

// keepLocked: the mix lock holds, and the locked parameter stays where it is.
void SoundSession::applySound(const juce::ValueTree& snapshot, bool keepLocked)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr || (keepLocked && ranged->getParameterID() == lockedParameter))
            continue;

        // A missing entry, or one without a readable, finite value, gives the default. A parameter
        // that reports the value already keeps its exact normalised value (the host still hears
        // it): setting it again could move it by a rounding step.
        const auto entry = snapshot.getChildWithProperty(names::id, ranged->getParameterID());
        const auto plain = legalPlainValue(*ranged, entry);
        const auto target = plain == reportedPlainValue(*ranged) ? ranged->getValue() : ranged->convertTo0to1(plain);
        if (entry.isValid() || ranged->getValue() != target)
            setWithGesture(*ranged, target);
    }

    processor.loadExtraState(snapshot.getChildWithName(names::extra));
    varyModulator.load(snapshot.getChildWithName(names::vary));
}

bool SoundSession::isSameSound(const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (!sameChild(a, b, names::extra) || !sameChild(a, b, names::vary))
        return false;

    for (const auto& entry : a)
    {
        if (!entry.hasProperty(names::id))
            continue;

        const auto other = b.getChildWithProperty(names::id, entry.getProperty(names::id));
        if (!other.isValid())
            return false;

        const auto va = readNumber(entry.getProperty(names::value, 0.0));
        const auto vb = readNumber(other.getProperty(names::value, 0.0));
        if (std::abs(va - vb) > std::max(std::abs(va), 1.0) * 0.00001)
            return false;
    }

    return countEntries(a) == countEntries(b);
}

void SoundSession::writeExtraAndVary(juce::ValueTree& document)
{
    removeChildrenNamed(document, names::extra);
    juce::ValueTree extra(names::extra);
    processor.saveExtraState(extra);
    document.appendChild(extra, nullptr);

    varyModulator.save(document);
}

} // namespace ambient
