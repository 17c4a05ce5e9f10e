// The state document: the parameter tree plus the preset attributes, "EXTRA" and "VARY".
// The host stores it framed as JUCE binary XML; restoring is tolerant of anything missing.
#include "BaseProcessor.h"
#include "StateLimits.h"
#include "StateNames.h"
#include "XmlScreening.h"

#include <charconv>
#include <set>
#include <vector>

namespace ambient
{

juce::String BaseProcessor::randomAmountText() const
{
    // The widened single-precision value, written as the shortest text that reads back as exactly
    // that double (0.3 becomes 0.30000001192092896).
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), static_cast<double>(getRandomAmount())).ptr;
    return juce::String(text, static_cast<size_t>(end - text));
}

void BaseProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto state = parameters.copyState(); // under the parameter state's own lock
    state.setProperty(names::randomAmount, randomAmountText(), nullptr);
    state.setProperty(names::preset, getCurrentProgram(), nullptr);
    state.setProperty(names::presetName, getPresetName(), nullptr);
    state.setProperty(names::editorScale, juce::String(getEditorScale(), 3), nullptr);
    if (session.isMixLocked())
        state.setProperty(names::mixLock, 1, nullptr);
    if (auto compare = session.makeCompareChild(); compare.isValid())
        state.appendChild(compare, nullptr); // before "EXTRA" and "VARY", which stay last
    session.writeExtraAndVary(state);

    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

namespace
{
// The framing's length field must fit in what the host handed back: a cut-off document can still
// look like XML to a lenient parser, and restoring half a sound loses the rest of it.
bool isCompleteFraming(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return false;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    const auto length = static_cast<juce::int64>(static_cast<juce::int32>(juce::ByteOrder::littleEndianInt(bytes + 4)));
    return juce::ByteOrder::littleEndianInt(bytes) == 0x21324356 && length > 0 && length <= sizeInBytes - 8;
}

bool isPlainFramedDocument(const void* framed)
{
    const auto* bytes = static_cast<const juce::uint8*>(framed);
    const auto length = static_cast<size_t>(juce::ByteOrder::littleEndianInt(bytes + 4));
    return isPlainDocument(reinterpret_cast<const char*>(bytes + 8), length);
}
} // namespace

void BaseProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Far larger than anything the plug-in writes: refused before it is read.
    if (sizeInBytes > maxStateBytes || !isCompleteFraming(data, sizeInBytes) || !isPlainFramedDocument(data))
        return;

    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(parameters.state.getType().toString()))
        return;

    auto restored = juce::ValueTree::fromXml(*xml);
    keepOneEntryPerId(restored);
    completeParameterEntries(restored); // parameters the document lacks come back at their defaults
    // The host-only attributes live in members and are written afresh on every save.
    const auto amount = readNumber(restored.getProperty(names::randomAmount, 0.3));
    const auto program = readNumber(restored.getProperty(names::preset, 0));
    const auto restoredName = restored.getProperty(names::presetName, "Init").toString();
    const auto scale = readNumber(restored.getProperty(names::editorScale, 1.0));
    const auto mixLocked = readNumber(restored.getProperty(names::mixLock, 0)) > 0.5;
    for (const auto& attribute : { names::randomAmount, names::preset, names::presetName, names::editorScale, names::mixLock })
        restored.removeProperty(attribute, nullptr);
    // The other A/B slot lives in the session, not in the live tree (nor in snapshots and presets).
    const auto compare = restored.getChildWithName(names::compare).createCopy();
    removeChildrenNamed(restored, names::compare);
    parameters.replaceState(restored);
    matchRestoredValues(restored);

    setEditorScale(static_cast<float>(scale));

    setRandomAmount(std::isfinite(amount) ? static_cast<float>(juce::jlimit(0.0, 1.0, amount)) : 0.3f);

    loadExtraState(restored.getChildWithName(names::extra));
    varyModulator.load(restored.getChildWithName(names::vary));
    // A program index the host could not show is read as "Init".
    const auto restoredProgram = program >= 0.0 && program < static_cast<double>(getNumPrograms()) ? static_cast<int>(program) : 0;
    session.identifyRestoredState(restoredProgram, restoredName);
    session.restoreCompare(compare);
    session.setMixLocked(mixLocked);
    // The history belongs to the message thread: it starts afresh there, unless the processor
    // is gone by then.
    session.resetHistoryLater();
}

void BaseProcessor::matchRestoredValues(const juce::ValueTree& document)
{
    // The parameter state sets a parameter only when its plain value changes. A toggle the host
    // had set to 0.15 (Off) stays at 0.15 when Off is restored, and the host goes on reading 0.15:
    // every stepped parameter is brought to the exact normalised form of the value restored.
    // (A continuous one already holds the restored plain value; moving it by a rounding step
    // would change the state it saves next.)
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter); ranged != nullptr && ranged->isDiscrete())
        {
            const auto entry = document.getChildWithProperty(names::id, ranged->getParameterID());
            const auto target = ranged->convertTo0to1(legalPlainValue(*ranged, entry));
            if (ranged->getValue() != target)
                ranged->setValueNotifyingHost(target);
        }
}

void BaseProcessor::keepOneEntryPerId(juce::ValueTree& document) const
{
    // Entries are matched by the first of their ID, but the parameter state binds each parameter
    // to the last: a later duplicate would set the sound from a value nothing else reads (and
    // unchecked, a non-number), and would make equal sounds compare unequal. Only the first entry
    // of each ID stays. Other children are carried along, without a value that is not a finite
    // number.
    // The kept children are gathered and put back in one pass: removing duplicates one at a time
    // moved every later child each time (a million entries took most of a minute).
    std::set<juce::String> seen;
    std::vector<juce::ValueTree> kept;
    const auto count = document.getNumChildren();
    kept.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        auto child = document.getChild(i);
        const auto id = child.getProperty(names::id).toString();
        if (child.hasProperty(names::id) && !seen.insert(id).second)
            continue;
        if (parameters.getParameter(id) == nullptr && child.hasProperty(names::value)
            && !std::isfinite(readNumber(child.getProperty(names::value))))
            child.removeProperty(names::value, nullptr);
        kept.push_back(child);
    }
    if (static_cast<int>(kept.size()) == count)
        return;
    document.removeAllChildren(nullptr); // from the end: each removal moves nothing
    for (const auto& child : kept)
        document.appendChild(child, nullptr);
}

void BaseProcessor::completeParameterEntries(juce::ValueTree& document) const
{
    // Every parameter leaves the restore with an entry that carries its legal value: an entry the
    // parameter state would create without a value would otherwise travel on into every later
    // save, snapshot and preset, and read back as 0.
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;

        auto entry = document.getChildWithProperty(names::id, ranged->getParameterID());
        if (!entry.isValid())
        {
            entry = juce::ValueTree(names::param);
            entry.setProperty(names::id, ranged->getParameterID(), nullptr);
            document.appendChild(entry, nullptr);
        }
        entry.setProperty(names::value, legalPlainValue(*ranged, entry), nullptr);
    }
}

} // namespace ambient
