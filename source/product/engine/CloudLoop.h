// The cloud loop: each channel's smoothed pre-delay, its six smearing all-passes and its long
// cloud line, read at four taps; each line's longest tap, damped and through two loop all-passes,
// feeds the other channel's line, so the two lines form one long cross-coupled loop that grows a
// grainy cloud. Its outputs, per chunk: the pre-delayed input and the cloud taps' sum of each
// channel.
#pragma once

#include "AllpassStage.h"
#include "ControlSchedule.h"
#include "ResizableLine.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace halcyra
{

class CloudLoop
{
public:
    // Sizes and clears every line and all-pass for the sample rate.
    void prepare(float sampleRate);
    void clear();
    // Each line wraps at what the size and the pre-delay (in samples) need, at most, once a chunk
    // of `samples`.
    void fit(float size, float predelay, int samples);

    // The chunk's stages, in this order.
    void runPredelay(const float* left, const float* right, const ControlChunk& controls, int length, bool wide);
    void readTaps(const ControlChunk& controls, int length, bool wide);
    void feed(const ControlChunk& controls, int length, bool wide);

    const float* predelayed(int channel) const { return predelayedSamples[channel]; }
    const float* cloud(int channel) const { return cloudSums[channel]; }

    // The two loop all-passes of a channel, in samples.
    float loopDelay(int channel) const;
    // Asks for the memory the next `length` samples read and write.
    void prefetch(int length, float size, float predelay) const;

    // An engine asleep: the lines hold only zeros and move on.
    void skip(int length);
    float peak() const;
    std::size_t memoryFloats() const { return floats(false); }

    int cloudCapacity() const { return cloudLines[0].capacity(); }
    int predelayCapacity() const { return predelayLines[0].capacity(); }
    // The floats the lines wrap at now and the all-passes.
    std::size_t touchedFloats() const { return floats(true); }
    int smearDelay(int channel, int stage) const { return smear[channel][stage].getDelay(); }
    int longestLine() const;

private:
#if HALCYRA_HAS_WIDE
    HALCYRA_WIDE int readTapsWide(int channel, const ControlChunk& controls, int length);
    HALCYRA_WIDE void readPredelayWide(int channel, int first, int firstCounted, const ControlChunk& controls, int length);
#endif
    void storeTaps(int channel, const ControlChunk& controls, int from, int length);
    std::size_t floats(bool inUse) const;

    float sampleRate = 44100.0f;
    ResizableLine cloudLines[2];
    ResizableLine predelayLines[2];
    AllpassStage smear[2][6];
    AllpassStage loop[2][2];
    float cloudLows[2] = { 0.0f, 0.0f }; // the damping one-pole of each loop's feedback
    std::array<std::array<float, topology::cloudTaps>, 2> tapSpreads {}; // +-0.1 x tap index (left +, right -)

    static constexpr int padded = ControlChunk::padded;
    alignas(32) float predelayedSamples[2][padded] {};
    alignas(32) float cloudSums[2][padded] {};
    alignas(32) float longestTaps[2][padded] {};
    alignas(32) float smeared[padded] {};
    alignas(32) float looped[2][padded] {};
    alignas(32) float fed[padded] {};
};

} // namespace halcyra
