/*
 * Runs the pre-delay and the two cross-coupled cloud lines, a chunk at a time. Within a chunk the
 * order is runPredelay, readTaps, feed: the first leaves the faded input in predelayedSamples, the
 * second the weighted tap sums in cloudSums and the loop's own tap in longestTaps, and feed turns
 * predelayedSamples and longestTaps into what it writes back to the lines. The taps have to be
 * read before feed moves the write positions on. CloudEngine calls fit ahead of all three, as it
 * sets the lengths the lines wrap at.
 */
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
    // A position is held twice: as a slot of the ring, which wraps at ringLength, and as a running
    // count, which wraps by countedMask. Delays are subtracted from the count, so the fractional
    // position does not depend on the ring's present length. Masking works as a wrap only while
    // countedMask is a power of two less one.
    int ringLength, writeIndex, countedIndex, countedMask;
    const float* spreads;
    // Samples per millisecond: 48 at 48 kHz.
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
int readTapLanes(const TapRead& r, int from, int count)
{
    using I = typename F::Int;
    const auto ring = I::broadcast(r.ringLength), countedMask = I::broadcast(r.countedMask);
    const auto one = F::broadcast(1.0f);
    const auto ms = F::broadcast(r.ms);
    const auto& c = *r.controls;
    auto j = from;
    for (; j + F::width <= count; j += F::width)
    {
        const auto drift = F::load(c.drift + j);
        const auto flutter = F::load(c.flutter + j);
        const auto size = F::load(c.size + j);
        // The newest sample a tap can use is the one before its own, as the chunk is not in the
        // line yet. The mask goes on before the 1 comes off, so newest runs from -1 to countedMask
        // - 1: with a mask of 1023, a count of 1025 gives 0 and a count of 1024 gives -1.
        const auto newest = ((I::broadcast(r.countedIndex + j) + I::ramp()) & countedMask) - I::broadcast(1);
        const auto shift = lanes::ringShift(newest, (I::broadcast(r.writeIndex + j) + I::ramp()).wrappedAbove(ring) - I::broadcast(1));
        auto cloud = F::broadcast(0.0f);
        for (int k = 0; k < topology::cloudTaps; ++k)
        {
            // In samples: the modulation plus the tap's scaled length. With spread 0.3, drift 0.5
            // and flutter 4 the first part is 1.15 x 4 = 4.6; a 100 ms tap at size 1 and 48 kHz
            // adds 4800, giving 4804.6.
            const auto delay = (one + F::broadcast(r.spreads[k]) * drift) * flutter + F::broadcast(r.lengths[k]) * size * ms;
            const auto tap = lanes::readConsecutive(r.memory, r.ringLength, newest.toFloat() - delay, shift);
            const auto weighted = F::broadcast(topology::cloudTapWeights[static_cast<size_t>(k)]) * tap;
            cloud = k == 0 ? weighted : cloud + weighted;
            // Stored unweighted, since feed applies the loop's damping and gain to it.
            if (k == topology::feedbackTap)
                tap.store(r.longest + j);
        }
        cloud.store(r.cloud + j);
    }
    return j;
}

// The pre-delayed input, lanes samples at a time from `from`, faded by `open` while freeze closes
// the input. Returns how far it got.
template <typename F>
int readPredelayLanes(const ResizableLine& line, int first, int firstCounted, const ControlChunk& c, float* out, int from,
                      int length)
{
    using I = typename F::Int;
    const auto ring = I::broadcast(line.length()), countedMask = I::broadcast(line.getCountedMask());
    auto j = from;
    for (; j + F::width <= length; j += F::width)
    {
        // One further on than in readTapLanes: the chunk is already in the line here, so newest is
        // sample j itself and a pre-delay of 0 returns it.
        const auto newest = ((I::broadcast(firstCounted + j + 1) + I::ramp()) & countedMask) - I::broadcast(1);
        const auto shift = lanes::ringShift(newest, (I::broadcast(first + j + 1) + I::ramp()).wrappedAbove(ring) - I::broadcast(1));
        const auto p = newest.toFloat() - F::load(c.predelay + j);
        (lanes::readConsecutive(line.data(), line.length(), p, shift) * F::load(c.open + j)).store(out + j);
    }
    return j;
}

static_assert(ControlChunk::maxLength <= 128, "a pre-delay line holds a chunk beyond its delay (topology::predelayNeed)");
} // namespace

// Stage lengths depend on the sample rate alone, not on the size control. feed names the stage
// counts 6 and 2 outright and loopDelay adds two stages, so a change to the length of smearMs or
// loopMs has to be carried there too.
void CloudLoop::prepare(float newSampleRate)
{
    sampleRate = newSampleRate;
    const auto sr = sampleRate;
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].prepare(topology::cloudCapacity(c, sr), topology::cloudNumbering(c, sr));
        predelayLines[c].prepare(topology::predelayCapacity(sr), topology::predelayNumbering(sr));
        for (size_t i = 0; i < topology::smearMs.size(); ++i)
            smear[c][i].prepare(topology::smearSpread[static_cast<size_t>(c)], topology::smearMs[i], sr);
        for (size_t i = 0; i < topology::loopMs.size(); ++i)
            loop[c][i].prepare(topology::loopSpread[static_cast<size_t>(c)], topology::loopMs[i], sr);
        // Opposite signs make the same drift lean the two channels' taps in opposite directions.
        // The lean grows with k: 0, 0.1, 0.2, 0.3 on channel 0, so the first tap never leans.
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
        // The damping filters hold sound too: left alone, they would feed it back into the emptied
        // lines.
        cloudLows[c] = 0.0f;
    }
}

// The size reaches only the cloud lines and the pre-delay only its own lines; the all-passes keep
// the lengths from prepare.
void CloudLoop::fit(float size, float predelay, int samples)
{
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].fit(topology::cloudNeed(c, sampleRate, size), samples);
        predelayLines[c].fit(topology::predelayNeed(predelay), samples);
    }
}

// The delay the two loop all-passes add to a trip round the loop, in samples. It is valid only
// after prepare, and CloudEngine hands it to the schedule from there.
float CloudLoop::loopDelay(int channel) const
{
    return static_cast<float>(loop[channel][0].getDelay() + loop[channel][1].getDelay());
}

int CloudLoop::longestLine() const
{
    // One pre-delay line is enough, as both get the same capacity; the cloud lines' capacities
    // depend on the channel.
    return std::max({ cloudLines[0].capacity(), cloudLines[1].capacity(), predelayLines[0].capacity() });
}

void CloudLoop::runPredelay(const float* left, const float* right, const ControlChunk& controls, int length, bool wide)
{
    const float* inputs[2] = { left, right };
    for (int c = 0; c < 2; ++c)
    {
        // All of the chunk goes in first: a read never reaches past its own sample but at weight 0.
        auto& line = predelayLines[c];
        // Taken before writeBlock moves both indices on, so that they still point at the chunk's
        // first sample.
        const auto first = line.getWriteIndex(), firstCounted = line.getCountedIndex();
        line.writeBlock(inputs[c], length);
#if HALCYRA_HAS_WIDE
        if (wide)
        {
            readPredelayWide(c, first, firstCounted, controls, length);
            continue;
        }
#endif
        (void) wide;
        // Groups of four first, then singles: of 30 samples this does 28 and the next call the
        // last 2.
        const auto done = readPredelayLanes<Float4>(line, first, firstCounted, controls, predelayedSamples[c], 0, length);
        readPredelayLanes<Float1>(line, first, firstCounted, controls, predelayedSamples[c], done, length);
    }
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void CloudLoop::readPredelayWide(int c, int first, int firstCounted, const ControlChunk& controls, int length)
{
    auto done = readPredelayLanes<Float8>(predelayLines[c], first, firstCounted, controls, predelayedSamples[c], 0, length);
    done = readPredelayLanes<Float4>(predelayLines[c], first, firstCounted, controls, predelayedSamples[c], done, length);
    readPredelayLanes<Float1>(predelayLines[c], first, firstCounted, controls, predelayedSamples[c], done, length);
}
#endif

void CloudLoop::readTaps(const ControlChunk& controls, int length, bool wide)
{
    for (int c = 0; c < 2; ++c)
    {
        // Stays 0 without the wide pass, so storeTaps then covers the whole chunk.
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
TapRead tapRead(const ResizableLine& line, const std::array<float, topology::cloudTaps>& spreads, float sampleRate,
                const ControlChunk& controls, int channel, float* cloud, float* longest)
{
    return { line.data(),    line.length(), line.getWriteIndex(), line.getCountedIndex(), line.getCountedMask(), spreads.data(), sampleRate / 1000.0f,
             &controls,      topology::cloudTapMs[static_cast<size_t>(channel)].data(), cloud, longest };
}
} // namespace

// Finishes what the wide pass left: for 30 samples that pass stops at 24, the groups of four at
// 28, and singles do the rest.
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

void CloudLoop::feed(const ControlChunk& controls, int length, bool wide)
{
    AllpassStage::GainRun smearRuns[std::size(controls.segments)], loopRuns[std::size(controls.segments)];
    // Both run lists come from the same segments, so one count serves the two.
    const auto runs = allpassRuns(controls, &Coefficients::smearGain, smearRuns);
    allpassRuns(controls, &Coefficients::loopGain, loopRuns);

    // The other line's longest tap, damped and smeared twice more, closes the cross-coupled loop.
    // Both channels' dampings in one loop: each waits only for its own previous sample.
    auto low0 = cloudLows[0], low1 = cloudLows[1];
    for (int j = 0; j < length; ++j)
    {
        // A one-pole low-pass: a coefficient of 1 lets the tap through unchanged, a smaller one
        // follows it more slowly. The state lives in locals during the loop and goes back to
        // cloudLows for the next chunk.
        low0 += (longestTaps[1][j] - low0) * controls.damping[j];
        looped[0][j] = low0;
        low1 += (longestTaps[0][j] - low1) * controls.damping[j];
        looped[1][j] = low1;
    }
    cloudLows[0] = low0;
    cloudLows[1] = low1;

    for (int c = 0; c < 2; ++c)
    {
        // processSeries works in place, so it gets a copy and predelayedSamples keeps the
        // unsmeared input.
        std::copy_n(predelayedSamples[c], length, smeared);
        AllpassStage::processSeries(smear[c], 6, smeared, smearRuns, runs, wide);
        const auto other = 1 - c;
        AllpassStage::processSeries(loop[c], 2, looped[c], loopRuns, runs, wide);

        // Four samples at a time, segment by segment (a group that runs past its segment is
        // written again by the next); the soft clip only where one is loud (elsewhere it
        // changes nothing).
        for (int s = 0; s < controls.segmentCount; ++s)
        {
            // The gain belongs to the line the signal came from, hence other. Freeze moves it
            // towards 1 so that the loop stops decaying: with g = 0.8, freeze 0 gives 0.8, 0.5
            // gives 0.9 and 1 gives 1.
            const auto g = Float4::broadcast(controls.segments[s].coefficients.cloudGains[static_cast<size_t>(other)]);
            // The last group can reach up to three samples past the chunk's end, so these buffers
            // need room for a whole group there.
            for (int i = controls.segments[s].from; i < controls.segments[s].to; i += 4)
                (((Float4::broadcast(1.0f) - g) * Float4::load(controls.freeze + i) + g) * Float4::load(looped[c] + i)
                 + Float4::load(smeared + i))
                    .store(fed + i);
        }
        auto loud = false;
        int j = 0;
        for (; j + 4 <= length; j += 4)
            loud = loud || Float4::load(fed + j).anyMagnitudeAbove(1.0f);
        // The tail is checked one by one, so that leftovers beyond length cannot set loud.
        for (; j < length; ++j)
            loud = loud || std::abs(fed[j]) > 1.0f;
        if (loud)
            for (int i = 0; i < length; ++i)
                fed[i] = softClip(fed[i]);
        cloudLines[c].writeBlock(fed, length);
    }
}

void CloudLoop::prefetch(int length, float size, float predelay) const
{
    const auto ms = sampleRate / 1000.0f;
    for (int c = 0; c < 2; ++c)
    {
        for (const auto& stage : smear[c])
            stage.prefetch(length);
        for (const auto& stage : loop[c])
            stage.prefetch(length);

        const auto* cloud = cloudLines[c].data();
        const auto cloudLength = cloudLines[c].length();
        for (const auto tapMs : topology::cloudTapMs[static_cast<size_t>(c)])
        {
            // The unmodulated position of the chunk's first read. The request below starts 32
            // samples earlier and ends 16 past the chunk, to leave room for flutter and drift.
            const auto first = cloudLines[c].getWriteIndex() - 1 - static_cast<int>(tapMs * size * ms);
            prefetchRing(cloud, cloudLength, first - 32, length + 48);
        }
        const auto* line = predelayLines[c].data();
        const auto from = predelayLines[c].getWriteIndex() - static_cast<int>(predelay);
        prefetchRing(line, predelayLines[c].length(), from - 16, length + 32);
    }
}

// Moves every position as a silent chunk would, without touching memory. It matches real
// processing only while the lines and stages hold zeros, which the engine ensures by clearing
// before it sleeps.
void CloudLoop::skip(int length)
{
    for (int c = 0; c < 2; ++c)
    {
        cloudLines[c].skip(length);
        predelayLines[c].skip(length);
        for (auto& stage : smear[c])
            stage.skip(length);
        for (auto& stage : loop[c])
            stage.skip(length);
    }
}

// Looks at the same state clear() empties, filters included, because the engine clears everything
// once this is quiet enough. State added to one belongs in the other.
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

// Every line's floats (at the length it wraps at now, or at its capacity) and the all-passes'.
std::size_t CloudLoop::floats(bool inUse) const
{
    std::size_t count = 0;
    for (int c = 0; c < 2; ++c)
    {
        for (const auto* line : { &cloudLines[c], &predelayLines[c] })
            count += static_cast<std::size_t>(inUse ? line->length() : line->capacity());
        // Capacity serves both cases, as an all-pass ring is exactly its delay long.
        for (const auto& stage : smear[c])
            count += static_cast<std::size_t>(stage.capacity());
        for (const auto& stage : loop[c])
            count += static_cast<std::size_t>(stage.capacity());
    }
    return count;
}

} // namespace halcyra
