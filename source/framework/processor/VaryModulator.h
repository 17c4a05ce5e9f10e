// Per-parameter Vary ranges, the Vary rate and the offsets shown by the editor. Owned by the
// processor base; the message thread and host threads write ranges and rate, the audio thread
// reads them and publishes the current offsets for the knobs and the parameter listener.
// Everything the audio thread reads is atomic; writers of ranges take a lock of their own (never
// taken by the audio thread) so that the active count always matches the ranges.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <bitset>
#include <mutex>
#include <vector>

namespace ambient
{

class VaryModulator
{
public:
    static constexpr int maxEntries = 256;
    static constexpr float maxRange = 0.5f;

    VaryModulator();

    // Builds the parameter list (continuous parameters below index 256, null elsewhere) and the
    // integer flags; clears every range, offset and the active count.
    void init(const juce::AudioProcessor& processor);

    int indexOf(const juce::String& paramID) const;
    int getNumEntries() const { return static_cast<int>(parameters.size()); }
    juce::RangedAudioParameter* getParameter(int index) const;
    bool isInteger(int index) const;

    float getRange(int index) const;
    void setRange(int index, float range);

    int getRateIndex() const { return rateIndex.load(std::memory_order_relaxed); }
    void setRateIndex(int index);

    int getActiveCount() const { return activeCount.load(std::memory_order_relaxed); }
    bool isActive() const { return getActiveCount() > 0; }

    float getLiveOffset(int index) const;
    void publishOffsets(const float* offsets); // audio thread
    void clearPublishedOffsets();              // audio thread

    // The plain value moved by offset × range in the normalised domain, snapped to the parameter's
    // legal values (whole numbers for integer parameters). Unchanged where nothing varies.
    float modulate(int index, float plainValue, const float* offsets) const;

    // The same with the published offset: for threads other than the audio thread, which must not
    // read the audio thread's own offsets while it writes them.
    float modulateWithLiveOffset(int index, float plainValue) const;

    // The "VARY" child of a state document: one attribute per varying parameter, and "tw_rate"
    // when the rate is not "1/1". Loading an invalid tree clears every range and the rate.
    void save(juce::ValueTree& root) const;
    void load(const juce::ValueTree& tree);

private:
    float modulateBy(int index, float plainValue, float offset) const;
    void recountActive(); // with rangeWriters held

    std::vector<juce::RangedAudioParameter*> parameters;
    std::bitset<maxEntries> integerFlags;
    std::array<std::atomic<float>, maxEntries> ranges;
    std::array<std::atomic<float>, maxEntries> publishedOffsets;
    std::atomic<int> rateIndex;
    std::atomic<int> activeCount { 0 };
    std::mutex rangeWriters; // message thread and host threads only
};

} // namespace ambient
