/*
 * Keeps one slot per processor parameter index, holding its pointer, range and published offset.
 * `init` fills the slots; afterwards ranges come in through `setRange` or `load`, and offsets
 * through `publishOffsets`. The modulate methods combine the two into a moved plain value, taking
 * the offset either from the caller's array or from the published copy. Range writers share one
 * mutex, and the active count is recomputed under it; readers use the atomics without locking.
 */
#include "VaryModulator.h"

#include "StateNames.h"
#include "VaryRates.h"

namespace ambient
{

namespace
{
// Stored in the same tree as the parameter IDs, so no parameter may use this ID.
const juce::Identifier rateAttribute("tw_rate");

bool isContinuous(const juce::AudioProcessorParameter* parameter)
{
    // AudioParameterInt passes this test, since it is a ranged parameter too; its slot is flagged
    // in `init` so that results are rounded to whole numbers.
    return dynamic_cast<const juce::RangedAudioParameter*>(parameter) != nullptr
           && dynamic_cast<const juce::AudioParameterBool*>(parameter) == nullptr
           && dynamic_cast<const juce::AudioParameterChoice*>(parameter) == nullptr;
}

float clampRange(float range)
{
    return range > 0.0f ? std::min(range, VaryModulator::maxRange) : 0.0f; // NaN counts as no range
}
} // namespace

VaryModulator::VaryModulator()
    : rateIndex(defaultVaryRateIndex)
{
    // Before C++20 a default-constructed atomic holds no defined value, so each one is stored
    // explicitly.
    for (auto& range : ranges)
        range.store(0.0f, std::memory_order_relaxed);
    for (auto& offset : publishedOffsets)
        offset.store(0.0f, std::memory_order_relaxed);
}

// Replaces the parameter vector without a lock that readers share, so it must finish before other
// threads use this object.
void VaryModulator::init(const juce::AudioProcessor& processor)
{
    const auto& list = processor.getParameters();
    parameters.assign(static_cast<size_t>(list.size()), nullptr);
    integerFlags.reset();

    for (int i = 0; i < list.size(); ++i)
    {
        // Skipped slots stay null instead of being left out, which keeps slot numbers equal to the
        // processor's parameter indices.
        if (i >= maxEntries || !isContinuous(list[i]))
            continue;

        parameters[static_cast<size_t>(i)] = dynamic_cast<juce::RangedAudioParameter*>(list[i]);
        integerFlags[static_cast<size_t>(i)] = dynamic_cast<juce::AudioParameterInt*>(list[i]) != nullptr;
    }

    const std::scoped_lock lock(rangeWriters);
    for (int i = 0; i < maxEntries; ++i)
    {
        ranges[static_cast<size_t>(i)].store(0.0f, std::memory_order_relaxed);
        publishedOffsets[static_cast<size_t>(i)].store(0.0f, std::memory_order_relaxed);
    }
    activeCount.store(0);
}

int VaryModulator::indexOf(const juce::String& paramID) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr && parameters[i]->getParameterID() == paramID)
            return static_cast<int>(i);
    return -1;
}

juce::RangedAudioParameter* VaryModulator::getParameter(int index) const
{
    return juce::isPositiveAndBelow(index, getNumEntries()) ? parameters[static_cast<size_t>(index)] : nullptr;
}

bool VaryModulator::isInteger(int index) const
{
    return juce::isPositiveAndBelow(index, maxEntries) && integerFlags[static_cast<size_t>(index)];
}

float VaryModulator::getRange(int index) const
{
    return juce::isPositiveAndBelow(index, maxEntries) ? ranges[static_cast<size_t>(index)].load(std::memory_order_relaxed)
                                                       : 0.0f;
}

// An index without a varying parameter is ignored, because `getParameter` returns null for it.
void VaryModulator::setRange(int index, float range)
{
    if (getParameter(index) == nullptr)
        return;

    const auto clamped = clampRange(range);
    const std::scoped_lock lock(rangeWriters);
    // The exchange returns the old value, so a recount happens just when a range crosses zero: 0.2
    // to 0.3 leaves the count alone, 0.3 to 0 lowers it. The lock keeps another writer from
    // slipping in between store and recount.
    const auto previous = ranges[static_cast<size_t>(index)].exchange(clamped, std::memory_order_relaxed);
    if ((previous > 0.0f) != (clamped > 0.0f))
        recountActive();
}

void VaryModulator::setRateIndex(int index)
{
    rateIndex.store(juce::jlimit(0, varyRateCount - 1, index), std::memory_order_relaxed);
}

float VaryModulator::getLiveOffset(int index) const
{
    return juce::isPositiveAndBelow(index, maxEntries)
               ? publishedOffsets[static_cast<size_t>(index)].load(std::memory_order_relaxed)
               : 0.0f;
}

// Reads maxEntries floats whatever the number of parameters, so the array must be that long. Each
// value is atomic on its own; a reader may see some offsets from this block and some from the
// previous one.
void VaryModulator::publishOffsets(const float* offsets)
{
    for (size_t i = 0; i < publishedOffsets.size(); ++i)
        publishedOffsets[i].store(offsets[i], std::memory_order_relaxed);
}

void VaryModulator::clearPublishedOffsets()
{
    for (auto& offset : publishedOffsets)
        offset.store(0.0f, std::memory_order_relaxed);
}

float VaryModulator::modulate(int index, float plainValue, const float* offsets) const
{
    return juce::isPositiveAndBelow(index, maxEntries) ? modulateBy(index, plainValue, offsets[index]) : plainValue;
}

float VaryModulator::modulateWithLiveOffset(int index, float plainValue) const
{
    return juce::isPositiveAndBelow(index, maxEntries) ? modulateBy(index, plainValue, getLiveOffset(index)) : plainValue;
}

// The index must already lie in 0 to maxEntries - 1, as both public callers check, because the
// range is read without a test.
float VaryModulator::modulateBy(int index, float plainValue, float offset) const
{
    const auto range = ranges[static_cast<size_t>(index)].load(std::memory_order_relaxed);
    auto* parameter = getParameter(index);

    // Returns the value as it came, without snapping, when nothing varies. The negated comparison
    // would also catch NaN.
    if (!(range > 0.0f) || offset == 0.0f || parameter == nullptr)
        return plainValue;

    const auto& normalisable = parameter->getNormalisableRange();
    // Snapping first brings a value outside the range back inside it before the conversion. On a
    // linear range of 0 to 100, value 50 with offset -0.5 and range 0.25 goes from 0.5 to 0.375,
    // which is 37.5. The limit below holds a move past either end at that end.
    const auto position = normalisable.convertTo0to1(normalisable.snapToLegalValue(plainValue));
    const auto moved = juce::jlimit(0.0f, 1.0f, position + offset * range);
    auto result = normalisable.snapToLegalValue(normalisable.convertFrom0to1(moved));

    if (integerFlags[static_cast<size_t>(index)])
        result = std::round(result);

    return result;
}

void VaryModulator::save(juce::ValueTree& root) const
{
    // Clears earlier children of this name so that saving twice into one root does not pile them
    // up.
    removeChildrenNamed(root, names::vary);

    juce::ValueTree vary(names::vary);
    for (int i = 0; i < std::min(getNumEntries(), maxEntries); ++i)
    {
        const auto range = getRange(i);
        if (parameters[static_cast<size_t>(i)] != nullptr && range > 0.0f)
            vary.setProperty(parameters[static_cast<size_t>(i)]->getParameterID(), static_cast<double>(range), nullptr);
    }

    if (getRateIndex() != defaultVaryRateIndex)
        vary.setProperty(rateAttribute, getRateIndex(), nullptr);

    root.appendChild(vary, nullptr);
}

void VaryModulator::load(const juce::ValueTree& tree)
{
    // Held for the whole load, so `setRange` cannot change a range between these stores and the
    // recount. Ranges are stored directly because `setRange` would lock the same non-recursive
    // mutex again.
    const std::scoped_lock lock(rangeWriters);
    for (int i = 0; i < std::min(getNumEntries(), maxEntries); ++i)
    {
        auto* parameter = parameters[static_cast<size_t>(i)];
        const auto stored = parameter != nullptr && tree.isValid()
                                ? static_cast<float>(readNumber(tree.getProperty(parameter->getParameterID(), 0.0)))
                                : 0.0f;
        ranges[static_cast<size_t>(i)].store(clampRange(stored), std::memory_order_relaxed);
    }

    const auto rate = tree.isValid() ? readNumber(tree.getProperty(rateAttribute, defaultVaryRateIndex), defaultVaryRateIndex)
                                     : defaultVaryRateIndex;
    // The size test comes before the cast, since converting an out-of-range double to int is
    // undefined. A stored 20 passes and is then limited to 16, the last rate; 1.0e9 falls back to
    // the default.
    setRateIndex(std::abs(rate) < 1.0e6 ? static_cast<int>(rate) : defaultVaryRateIndex); // not a number fails the test too
    recountActive();
}

void VaryModulator::recountActive()
{
    int count = 0;
    for (const auto& range : ranges)
        if (range.load(std::memory_order_relaxed) > 0.0f)
            ++count;
    activeCount.store(count);
}

} // namespace ambient
