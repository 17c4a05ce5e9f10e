#include "CloudLoop.h"

#include "EngineMath.h"
#include "Lanes.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

namespace
{
// What a tap read needs of its line and the chunk.
struct TapRead
{
    const float* memory;
    int mask, writeIndex;
    const float* spreads;
    float ms;
    const ControlChunk* controls;
    const float* lengths;
    float* cloud;
    float* longest;
};

// The four taps of a line, lanes samples at a time from `from`, each leaning with the slow random
// modulator by its own amount: their weighted sum, and the longest tap alone. Returns how far it
// got.
template <typename F>
int readTapLanes(const TapRead& r, int from, int length)
{
    using I = typename F::Int;
    const auto mask = I::broadcast(r.mask);
    const auto one = F::broadcast(1.0f);
    const auto ms = F::broadcast(r.ms);
    const auto& c = *r.controls;
    auto j = from;
    for (; j + F::width <= length; j += F::width)
    {
        const auto drift = F::load(c.drift + j);
        const auto flutter = F::load(c.flutter + j);
        const auto size = F::load(c.size + j);
        const auto newest = ((I::broadcast(r.writeIndex + j) + I::ramp()) & mask) - I::broadcast(1);
        auto cloud = F::broadcast(0.0f);
        for (int k = 0; k < topology::cloudTaps; ++k)
        {
            const auto delay = (one + F::broadcast(r.spreads[k]) * drift) * flutter + F::broadcast(r.lengths[k]) * size * ms;
            const auto tap = lanes::readConsecutive(r.memory, r.mask, newest.toFloat() - delay);
            const auto weighted = F::broadcast(topology::cloudTapWeights[static_cast<size_t>(k)]) * tap;
            cloud = k == 0 ? weighted : cloud + weighted;
            if (k == topology::feedbackTap)
                tap.store(r.longest + j);
        }
        cloud.store(r.cloud + j);
    }
    return j;
}

// The pre-delayed input, lanes samples at a time, whole groups (the samples past the chunk are
// never used), faded by `open` while freeze closes the input.
template <typename F>
void readPredelayLanes(const float* memory, int mask, int first, const ControlChunk& c, float* out, int length)
{
    using I = typename F::Int;
    const auto masks = I::broadcast(mask);
    for (int j = 0; j < length; j += F::width)
    {
        const auto newest = (I::broadcast(first + j + 1) + I::ramp()) & masks;
        const auto p = (newest - I::broadcast(1)).toFloat() - F::load(c.predelay + j);
        (lanes::readConsecutive(memory, mask, p) * F::load(c.open + j)).store(out + j);
    }
}
} // namespace

void CloudLoop::prepare(float newSampleRate)
{
    sampleRate = newSampleRate;
    const auto sr = sampleRate;
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].resize(topology::cloudCapacity(c, sr));
        predelayLines[c].resize(topology::predelayCapacity(sr));
        for (size_t i = 0; i < topology::smearMs.size(); ++i)
            smear[c][i].prepare(topology::smearSpread[static_cast<size_t>(c)], topology::smearMs[i], sr);
        for (size_t i = 0; i < topology::loopMs.size(); ++i)
            loop[c][i].prepare(topology::loopSpread[static_cast<size_t>(c)], topology::loopMs[i], sr);
        const auto spread = c == 0 ? 0.1f : -0.1f;
        for (int k = 0; k < topology::cloudTaps; ++k)
            tapSpreads[static_cast<size_t>(c)][static_cast<size_t>(k)] = spread * static_cast<float>(k);
    }
}

void CloudLoop::clear()
{
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].clear();
        predelayLines[c].clear();
        for (auto& stage : smear[c])
            stage.clear();
        for (auto& stage : loop[c])
            stage.clear();
        cloudLows[c] = 0.0f;
    }
}

float CloudLoop::loopDelay(int channel) const
{
    return static_cast<float>(loop[channel][0].getDelay() + loop[channel][1].getDelay());
}

int CloudLoop::longestLine() const
{
    return std::max({ cloudLines[0].capacity(), cloudLines[1].capacity(), predelayLines[0].capacity() });
}

void CloudLoop::runPredelay(const float* left, const float* right, const ControlChunk& controls, int length, bool wide)
{
    const float* inputs[2] = { left, right };
    for (int c = 0; c < 2; ++c)
    {
        // All of the chunk goes in first: a read never reaches past its own sample but at weight 0.
        auto& line = predelayLines[c];
        const auto first = line.getWriteIndex();
        line.writeBlock(inputs[c], length);
#if HALCYRA_HAS_WIDE
        if (wide)
        {
            readPredelayWide(c, first, controls, length);
            continue;
        }
#endif
        (void) wide;
        readPredelayLanes<Float4>(line.data(), line.getMask(), first, controls, predelayedSamples[c], length);
    }
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void CloudLoop::readPredelayWide(int c, int first, const ControlChunk& controls, int length)
{
    readPredelayLanes<Float8>(predelayLines[c].data(), predelayLines[c].getMask(), first, controls, predelayedSamples[c], length);
}
#endif

void CloudLoop::readTaps(const ControlChunk& controls, int length, bool wide)
{
    for (int c = 0; c < 2; ++c)
    {
        auto from = 0;
#if HALCYRA_HAS_WIDE
        if (wide)
            from = readTapsWide(c, controls, length);
#endif
        (void) wide;
        storeTaps(c, controls, from, length);
    }
}

namespace
{
TapRead tapRead(const DelayLine& line, const std::array<float, topology::cloudTaps>& spreads, float sampleRate,
                const ControlChunk& controls, int channel, float* cloud, float* longest)
{
    return { line.data(),    line.getMask(), line.getWriteIndex(), spreads.data(), sampleRate / 1000.0f,
             &controls,      topology::cloudTapMs[static_cast<size_t>(channel)].data(), cloud, longest };
}
} // namespace

void CloudLoop::storeTaps(int c, const ControlChunk& controls, int from, int length)
{
    const auto read = tapRead(cloudLines[c], tapSpreads[static_cast<size_t>(c)], sampleRate, controls, c, cloudSums[c], longestTaps[c]);
    readTapLanes<Float1>(read, readTapLanes<Float4>(read, from, length), length);
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE int CloudLoop::readTapsWide(int c, const ControlChunk& controls, int length)
{
    const auto read = tapRead(cloudLines[c], tapSpreads[static_cast<size_t>(c)], sampleRate, controls, c, cloudSums[c], longestTaps[c]);
    return readTapLanes<Float8>(read, 0, length);
}
#endif

void CloudLoop::feed(const ControlChunk& controls, int length, uint32_t clock, bool wide)
{
    AllpassStage::GainRun smearRuns[std::size(controls.segments)], loopRuns[std::size(controls.segments)];
    const auto runs = allpassRuns(controls, &Coefficients::smearGain, smearRuns);
    allpassRuns(controls, &Coefficients::loopGain, loopRuns);

    // The other line's longest tap, damped and smeared twice more, closes the cross-coupled loop.
    // Both channels' dampings in one loop: each waits only for its own previous sample.
    auto low0 = cloudLows[0], low1 = cloudLows[1];
    for (int j = 0; j < length; ++j)
    {
        low0 += (longestTaps[1][j] - low0) * controls.damping[j];
        looped[0][j] = low0;
        low1 += (longestTaps[0][j] - low1) * controls.damping[j];
        looped[1][j] = low1;
    }
    cloudLows[0] = low0;
    cloudLows[1] = low1;

    for (int c = 0; c < 2; ++c)
    {
        std::copy_n(predelayedSamples[c], length, smeared);
        AllpassStage::processSeries(smear[c], 6, smeared, smearRuns, runs, clock, wide);
        const auto other = 1 - c;
        AllpassStage::processSeries(loop[c], 2, looped[c], loopRuns, runs, clock, wide);

        // Four samples at a time, segment by segment (a group that runs past its segment is
        // written again by the next); the soft clip only where one is loud (elsewhere it
        // changes nothing).
        for (int s = 0; s < controls.segmentCount; ++s)
        {
            const auto g = Float4::broadcast(controls.segments[s].coefficients.cloudGains[static_cast<size_t>(other)]);
            for (int i = controls.segments[s].from; i < controls.segments[s].to; i += 4)
                (((Float4::broadcast(1.0f) - g) * Float4::load(controls.freeze + i) + g) * Float4::load(looped[c] + i)
                 + Float4::load(smeared + i))
                    .store(fed + i);
        }
        auto loud = false;
        int j = 0;
        for (; j + 4 <= length; j += 4)
            loud = loud || Float4::load(fed + j).anyMagnitudeAbove(1.0f);
        for (; j < length; ++j)
            loud = loud || std::abs(fed[j]) > 1.0f;
        if (loud)
            for (int i = 0; i < length; ++i)
                fed[i] = softClip(fed[i]);
        cloudLines[c].writeBlock(fed, length);
    }
}

void CloudLoop::prefetch(int length, uint32_t clock, float size, float predelay) const
{
    const auto ms = sampleRate / 1000.0f;
    for (int c = 0; c < 2; ++c)
    {
        for (const auto& stage : smear[c])
            stage.prefetch(length, clock);
        for (const auto& stage : loop[c])
            stage.prefetch(length, clock);

        const auto* cloud = cloudLines[c].data();
        const auto cloudMask = cloudLines[c].getMask();
        for (const auto tapMs : topology::cloudTapMs[static_cast<size_t>(c)])
        {
            const auto first = cloudLines[c].getWriteIndex() - 1 - static_cast<int>(tapMs * size * ms);
            for (int i = -32; i < length + 16; i += 16)
                __builtin_prefetch(cloud + ((first + i) & cloudMask));
        }
        const auto* line = predelayLines[c].data();
        const auto predelayMask = predelayLines[c].getMask();
        const auto from = predelayLines[c].getWriteIndex() - static_cast<int>(predelay);
        for (int i = -16; i < length + 16; i += 16)
            __builtin_prefetch(line + ((from + i) & predelayMask));
    }
}

void CloudLoop::skip(int length)
{
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].skip(length);
        predelayLines[c].skip(length);
    }
}

float CloudLoop::peak() const
{
    auto peak = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        peak = std::max({ peak, cloudLines[c].peak(), predelayLines[c].peak(), std::abs(cloudLows[c]) });
        for (const auto& stage : smear[c])
            peak = std::max(peak, stage.peak());
        for (const auto& stage : loop[c])
            peak = std::max(peak, stage.peak());
    }
    return peak;
}

std::size_t CloudLoop::memoryFloats() const
{
    std::size_t floats = 0;
    for (int c = 0; c < 2; ++c)
    {
        floats += static_cast<std::size_t>(cloudLines[c].capacity() + predelayLines[c].capacity());
        for (const auto& stage : smear[c])
            floats += static_cast<std::size_t>(stage.capacity());
        for (const auto& stage : loop[c])
            floats += static_cast<std::size_t>(stage.capacity());
    }
    return floats;
}

} // namespace halcyra
