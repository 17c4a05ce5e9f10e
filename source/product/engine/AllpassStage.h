// A Schroeder all-pass with an integer delay: the smearing, loop and diffuser stages. All stages
// of the engine advance together, so they share the engine's sample clock instead of each keeping
// a write index.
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
    // D = max(2, floor(factor x milliseconds x sr / 1000)).
    static int delayFor(float factor, float milliseconds, float sampleRate);
    // Delay D; capacity the power of two >= D + 6.
    void prepare(float factor, float milliseconds, float sampleRate);
    void clear();

    int getDelay() const { return static_cast<int>(delay); }
    int capacity() const { return static_cast<int>(buffer.size()); }
    float peak() const;

    // The longest block processSeries takes.
    static constexpr int maxSamples = 256;

    // Samples from..to of a block, all with one gain (a glide's coefficients hold between the
    // engine's 32-sample marks).
    struct GainRun
    {
        int from, to;
        float gain;
    };

    // `count` stages one after the other over a block of runs (the first from 0, each next
    // from where the one before ends) whose first sample is at `now` (samples
    // since preparation: the slot written then is now & mask), in place. Each sample: d = the
    // value written D samples earlier; v = x - g d is written; the output is d + g v. Eight
    // samples at a time with `wide` (the processor has AVX2) where the delay allows, else four.
    static void processSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount,
                              uint32_t now, bool wide);

    // Asks the processor to start loading what processSeries will read and write for these
    // samples: with many instances they come from memory, and asked for together they arrive
    // together.
    void prefetch(int length, uint32_t now) const;

private:
    // One stage over a block, with gains[0] throughout or, perSample, gains[i] for sample i.
    template <bool allowWide, bool perSample>
    void run(float* samples, int length, const float* gains, uint32_t now);
    template <bool allowWide>
    static void runSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount, uint32_t now);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE static void processSeriesWide(AllpassStage* stages, int count, float* samples, const GainRun* runs,
                                               int runCount, uint32_t now);
#endif

    std::vector<float> buffer;
    uint32_t mask = 0;
    uint32_t delay = 2;
};

} // namespace halcyra
