// A Schroeder all-pass with an integer delay: the smearing, loop and diffuser stages. All stages
// of the engine advance together, so they share one sample counter instead of each keeping a
// write index.
#pragma once

#include "Float8.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halcyra
{

class AllpassStage
{
public:
    // Delay D = max(2, floor(factor x milliseconds x sr / 1000)); capacity the power of two >= D + 6.
    void prepare(float factor, float milliseconds, float sampleRate);
    void clear();

    int getDelay() const { return static_cast<int>(delay); }
    int capacity() const { return static_cast<int>(buffer.size()); }
    float peak() const;

    // `now` counts samples since preparation: the slot written now is now & mask.
    float process(float x, float gain, uint32_t now)
    {
        auto* memory = buffer.data();
        const auto delayed = memory[(now - delay) & mask];
        const auto v = x - gain * delayed;
        memory[now & mask] = v;
        return delayed + gain * v;
    }

    // The gains of a block's samples: gains[i] for sample i, or gains[0] for all of them.
    struct Gains
    {
        const float* values;
        bool perSample;
    };

    // `length` samples in place, the first at `now`: the same arithmetic as process(), four
    // samples at a time where the delay allows it, eight with `wide` (the processor has AVX2).
    void processBlock(float* samples, Gains gains, int length, uint32_t now, bool wide);
    // processBlock() of `count` stages one after the other, all with the same gains.
    static void processSeries(AllpassStage* stages, int count, float* samples, Gains gains, int length, uint32_t now, bool wide);

    // Asks the processor to start loading what processBlock will read and write for these
    // samples: with many instances they come from memory, and asked for together they arrive
    // together.
    void prefetch(int length, uint32_t now) const;

private:
    // processBlock(), inlined where it is called: into processSeriesWide() it compiles for AVX2.
    template <bool perSample>
    __attribute__((always_inline)) inline void run(float* samples, const float* gains, int length, uint32_t now, bool wide);
    // Eight samples at a time as far as they go; returns how many were done.
    template <bool perSample>
    HALCYRA_WIDE int processWide(float* x, const float* gains, const float* delayedRun, float* written, int stretch) const;
    HALCYRA_WIDE static void processSeriesWide(AllpassStage* stages, int count, float* samples, Gains gains, int length, uint32_t now);

    std::vector<float> buffer;
    uint32_t mask = 0;
    uint32_t delay = 2;
};

} // namespace halcyra
