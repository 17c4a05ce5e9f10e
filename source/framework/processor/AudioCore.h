// The processor base's audio-thread core: the effective-value cell of every parameter (its raw
// value moved by Vary), the Vary clock with its offsets and generator, and the step that brings
// them up to date at the start of every block. The audio thread owns the clock, the offsets and
// the generator; any other thread reaches the core only through the cells (atomics, written
// lock-free by whichever thread sets a parameter) and the VaryModulator's published copies.
#pragma once

#include "VaryClock.h"
#include "VaryModulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ambient
{

class AudioCore
{
public:
    // Construction: one cell per parameter of `processor`, from its raw values in `state`.
    AudioCore(VaryModulator& modulator, juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& state);

    // Audio thread, once per block before the product's audio: restarts the clock on a new host
    // sample rate, advances Vary (with the play head's tempo and position while it is active)
    // and refreshes every cell.
    void beginBlock(double hostSampleRate, juce::AudioPlayHead* playHead, int numSamples);
    // The audio thread's clock: read it there, or in a test with no audio running.
    const VaryClock& getVaryClock() const { return varyClock; }

    // Any thread: the cell of parameter `index` (null for an index without one), and its update
    // when that parameter changes (with the offsets the editor sees published).
    std::atomic<float>* cell(int index);
    void parameterChanged(int index, float plainValue);

private:
    static uint32_t seedRandomState();
    void stepVary(juce::AudioPlayHead* playHead, int numSamples);
    void refreshCells();

    VaryModulator& varyModulator;
    // Audio thread.
    std::array<float, VaryModulator::maxEntries> varyOffsets {};
    uint32_t varyRandomState;
    VaryClock varyClock;
    double lastHostSampleRate = 0.0;
    // Fixed after construction; the cells are atomics.
    std::vector<std::atomic<float>*> rawValues;
    std::unique_ptr<std::atomic<float>[]> effectiveValues;
    size_t numCells = 0;
};

} // namespace ambient
