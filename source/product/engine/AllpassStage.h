// A Schroeder all-pass with an integer delay: the smearing, loop and diffuser stages. Its ring is
// exactly the delay long: the slot a sample reads (written the delay earlier) is the slot it
// writes.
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
    // Delay D and a ring of D; the write position starts again at 0.
    void prepare(float factor, float milliseconds, float sampleRate);
    // Silences the ring; the position stays.
    void clear();
    // Moves on as `count` samples of silence would, for a stage that holds only zeros.
    void skip(int count) { position = (position + static_cast<uint32_t>(count)) % delay; }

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
    // from where the one before ends), in place. Each sample: d = the value written D samples
    // earlier; v = x - g d is written; the output is d + g v. Eight samples at a time with `wide`
    // (the processor has AVX2) where the delay allows, else four.
    static void processSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount, bool wide);

    // Asks the processor to start loading what processSeries will read and write for these
    // samples: with many instances they come from memory, and asked for together they arrive
    // together.
    void prefetch(int length) const;

private:
    // One stage over a block, with gains[0] throughout or, perSample, gains[i] for sample i.
    template <bool allowWide, bool perSample>
    void run(float* samples, int length, const float* gains);
    template <bool allowWide>
    static void runSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE static void processSeriesWide(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount);
#endif

    std::vector<float> buffer;
    uint32_t delay = 2;
    uint32_t position = 0; // the slot the next sample reads and writes
};

} // namespace halcyra
