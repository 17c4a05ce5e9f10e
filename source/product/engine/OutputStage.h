// The wet output: a fixed combination of tank lines (each channel hears four, with the signs of
// the topology) plus the cloud taps, through the high cut and then the low cut. It keeps the last
// output pair, which the shimmer voice listens to.
#pragma once

#include "ControlSchedule.h"
#include "Tank.h"
#include "ToneFilter.h"

namespace halcyra
{

class OutputStage
{
public:
    void clear();
    float peak() const;

    // The chunk's output into left and right, and into the previous pairs' history.
    // `wide`: the processor has AVX2, whose three-operand forms save the filters' register copies.
    void process(const Tank& tank, const float* const* cloud, const ControlChunk& controls, float* left, float* right, int length,
                 bool wide);

    // The output pair before each sample of the chunk just processed (what the shimmer voice
    // hears), up to keepLastPair.
    const float* previousPairs(int channel) const { return history[channel]; }
    // The chunk's last pair becomes the one before the next chunk.
    void keepLastPair(int length);

private:
    void mix(const Tank& tank, const float* const* cloud, const ControlChunk& controls, int length);
    // Inlined where it is called: into filterWide() it compiles for AVX2.
    __attribute__((always_inline)) inline void filter(const ControlChunk& controls, float* left, float* right, int length);
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE void filterWide(const ControlChunk& controls, float* left, float* right, int length);
#endif

    ToneFilter tone; // lanes 0 and 1 the high cut of left and right, 2 and 3 the low cut

    static constexpr int padded = ControlChunk::padded;
    alignas(32) float mixed[2][padded] {}; // before the tone filters
    // Per channel the last output before the chunk, then the chunk's: read one slot early, it is
    // the previous pairs without a copy.
    alignas(32) float history[2][padded + 1] {};
};

} // namespace halcyra
