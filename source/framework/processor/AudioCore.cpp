// The frame's audio-thread step: no allocation, no lock, nothing but the play-head query goes to
// the host.
#include "AudioCore.h"

namespace ambient
{

namespace
{
// These defaults stand wherever the host supplies nothing: no play head, no position, or a
// position without a tempo.
struct Transport
{
    double tempo = 120.0;
    bool playing = false;
    double ppqPosition = 0.0;
};

Transport readTransport(juce::AudioPlayHead* playHead)
{
    Transport transport;
    if (playHead == nullptr)
        return transport;

    if (const auto position = playHead->getPosition())
    {
        // A missing or non-finite tempo keeps the 120 BPM default; others are clamped, so 5
        // becomes 20 and 1200 becomes 999.
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite(*bpm))
            transport.tempo = juce::jlimit(20.0, 999.0, *bpm);

        transport.playing = position->getIsPlaying();
        transport.ppqPosition = position->getPpqPosition().orFallback(0.0);
    }
    return transport;
}
} // namespace

// The clock is built from the offsets and the seed, so both members must stay declared before it.
AudioCore::AudioCore(VaryModulator& modulator, juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state)
    : varyModulator(modulator), varyRandomState(seedRandomState()), varyClock(modulator, varyOffsets.data(), varyRandomState)
{
    const auto& list = processor.getParameters();
    numCells = static_cast<size_t>(list.size());
    effectiveValues = std::make_unique<std::atomic<float>[]>(numCells);
    for (int i = 0; i < list.size(); ++i)
    {
        // A parameter without a raw value still takes its place, with a null pointer and a cell of
        // 0, so cell indices stay equal to the processor's parameter indices.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(list[i]);
        auto* raw = ranged != nullptr ? state.getRawParameterValue(ranged->getParameterID()) : nullptr;
        rawValues.push_back(raw);
        effectiveValues[static_cast<size_t>(i)].store(raw != nullptr ? raw->load() : 0.0f);
    }
}

uint32_t AudioCore::seedRandomState()
{
    constexpr uint32_t mix = 0x5bd1e995u;
    const auto counter = static_cast<uint32_t>(juce::Time::getHighResolutionTicks());
    // The XOR gives zero only when the counter equals mix; the constant replaces that one case, so
    // the seed is never zero.
    return counter == mix ? 0x9e3779b9u : counter ^ mix;
}

void AudioCore::beginBlock(double hostSampleRate, juce::AudioPlayHead* playHead, int numSamples)
{
    if (hostSampleRate != lastHostSampleRate) // a NaN never compares equal, so it restarts too
    {
        lastHostSampleRate = hostSampleRate;
        varyClock.restart(hostSampleRate);
    }
    // Vary steps first, so the cells are computed from this block's offsets and not the previous
    // block's.
    stepVary(playHead, numSamples);
    refreshCells();
}

void AudioCore::stepVary(juce::AudioPlayHead* playHead, int numSamples)
{
    // While Vary is inactive the play head is not queried at all, and the clock is cleared on
    // every block.
    if (!varyModulator.isActive())
    {
        varyClock.clear();
        return;
    }

    const auto transport = readTransport(playHead);
    varyClock.advance(transport.tempo, transport.playing, transport.ppqPosition, numSamples);
}

void AudioCore::refreshCells()
{
    // Relaxed order is enough because each cell is a value of its own and no other data is
    // published through it.
    for (size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] != nullptr)
            effectiveValues[i].store(
                varyModulator.modulate(static_cast<int>(i), rawValues[i]->load(std::memory_order_relaxed), varyOffsets.data()),
                std::memory_order_relaxed);
}

std::atomic<float>* AudioCore::cell(int index)
{
    return juce::isPositiveAndBelow(index, static_cast<int>(numCells)) ? &effectiveValues[static_cast<size_t>(index)] : nullptr;
}

// Updates the cell at once instead of waiting for a block; the next refreshCells overwrites it
// with the audio thread's own offsets.
void AudioCore::parameterChanged(int index, float plainValue)
{
    // Any thread: the audio thread's own offsets are not ours to read, the published copy is.
    if (auto* target = cell(index))
        target->store(varyModulator.modulateWithLiveOffset(index, plainValue), std::memory_order_relaxed);
}

} // namespace ambient
