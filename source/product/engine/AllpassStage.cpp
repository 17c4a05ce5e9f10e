/*
 * Runs all-pass stages over blocks of samples in place, with the same result as process() called
 * sample by sample. processBlock and processSeries choose between the plain and the AVX2 build,
 * and both end in run(), which cuts the block where the ring wraps and works in groups of eight,
 * four and one. The caller owns the sample clock and must advance it by the block length once its
 * stages have run.
 */
#include "AllpassStage.h"

#include "DelayLine.h"
#include "Float4.h"
#include "Float8.h"

#include <algorithm>

namespace halcyra
{

void AllpassStage::prepare(float factor, float milliseconds, float sampleRate)
{
    // The fraction is dropped: factor 1, 3.1 ms and 48 kHz give 148.8, so a delay of 148. The ring
    // then needs at least 154 slots and gets 256.
    const auto samples = std::max(2, static_cast<int>(factor * milliseconds * sampleRate / 1000.0f));
    delay = static_cast<uint32_t>(samples);
    buffer.assign(static_cast<size_t>(powerOfTwoAtLeast(samples + 6)), 0.0f);
    buffer.shrink_to_fit();
    // Masking replaces a modulo because the size is a power of two. It also covers the start: at
    // time 0 a delay of 148 reads slot 108, which still holds zero.
    mask = static_cast<uint32_t>(buffer.size()) - 1;
}

void AllpassStage::processBlock(float* samples, Gains gains, int length, uint32_t now, bool wide)
{
    // The choice becomes a template argument, so the inner loops do not test it for each sample.
    if (gains.perSample)
        run<true>(samples, gains.values, length, now, wide);
    else
        run<false>(samples, gains.values, length, now, wide);
}

void AllpassStage::processSeries(AllpassStage* stages, int count, float* samples, Gains gains, int length, uint32_t now, bool wide)
{
#if HALCYRA_HAS_WIDE
    if (wide)
    {
        processSeriesWide(stages, count, samples, gains, length, now);
        return;
    }
#endif
    // Each stage takes the previous one's output from the same array. All get the same `now`,
    // because each has its own ring.
    for (int i = 0; i < count; ++i)
        stages[i].processBlock(samples, gains, length, now, false);
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void AllpassStage::processSeriesWide(AllpassStage* stages, int count, float* samples, Gains gains, int length, uint32_t now)
{
    for (int i = 0; i < count; ++i)
    {
        if (gains.perSample)
            stages[i].run<true>(samples, gains.values, length, now, true);
        else
            stages[i].run<false>(samples, gains.values, length, now, true);
    }
}
#endif

template <bool perSample>
void AllpassStage::run(float* samples, const float* gains, int length, uint32_t now, bool useWide)
{
    const auto gainOf = [gains](int i) { return perSample ? gains[i] : gains[0]; };
    // Four at a time, a sample reads what the stage wrote `delay` samples earlier: with a delay of
    // at least four that was written by an earlier group, as one at a time.
    // Eight at a time likewise needs a delay of at least eight.
    const auto wide = useWide && delay >= 8;
    // With a delay of 2, sample 2 reads what sample 0 has just written, so a group of four would
    // load a stale value.
    if (delay < 4)
    {
        for (int i = 0; i < length; ++i)
            samples[i] = process(samples[i], gainOf(i), now + static_cast<uint32_t>(i));
        return;
    }

    auto* memory = buffer.data();
    const auto size = mask + 1;
    for (int done = 0; done < length;)
    {
        // A stretch where neither the reads nor the writes wrap around the ring.
        const auto time = now + static_cast<uint32_t>(done);
        const auto readFrom = (time - delay) & mask;
        const auto writeFrom = time & mask;
        // With 256 slots, a delay of 148, time 200 and 100 samples, writing reaches the ring's end
        // after 56; the other 44 start at slot 0.
        const auto stretch = static_cast<int>(std::min({ static_cast<uint32_t>(length - done), size - readFrom, size - writeFrom }));
        const auto* delayedRun = memory + readFrom;
        auto* written = memory + writeFrom;
        auto* x = samples + done;
        // Per-sample gains advance with the stretch; a shared gain stays at its single value.
        const auto* g = perSample ? gains + done : gains;

        // Each loop resumes where the one before stopped: a wide stretch of 21 runs as 16, then 4,
        // then 1.
        int i = wide ? processWide<perSample>(x, g, delayedRun, written, stretch) : 0;
        for (; i + 4 <= stretch; i += 4)
        {
            const auto gain = perSample ? Float4::load(g + i) : Float4::broadcast(g[0]);
            const auto delayed = Float4::load(delayedRun + i);
            // The ring stores v, not the output. At gain 0 the stage is a pure delay: v is the
            // input and the output is the delayed value.
            const auto v = Float4::load(x + i) - gain * delayed;
            v.store(written + i);
            (delayed + gain * v).store(x + i);
        }
        for (; i < stretch; ++i)
        {
            const auto gain = perSample ? g[i] : g[0];
            const auto delayed = delayedRun[i];
            const auto v = x[i] - gain * delayed;
            written[i] = v;
            x[i] = delayed + gain * v;
        }
        done += stretch;
    }
}

#if HALCYRA_HAS_WIDE
template <bool perSample>
HALCYRA_WIDE int AllpassStage::processWide(float* x, const float* gains, const float* delayedRun, float* written, int stretch) const
{
    const auto constant = Float8::broadcast(gains[0]);
    int i = 0;
    for (; i + 8 <= stretch; i += 8)
    {
        const auto gain = perSample ? Float8::load(gains + i) : constant;
        const auto delayed = Float8::load(delayedRun + i);
        const auto v = Float8::load(x + i) - gain * delayed;
        v.store(written + i);
        (delayed + gain * v).store(x + i);
    }
    // A multiple of eight; run() finishes the remainder.
    return i;
}
#else
template <bool perSample>
int AllpassStage::processWide(float*, const float*, const float*, float*, int) const
{
    // Zero samples done leaves the whole stretch to the narrower loops.
    return 0;
}
#endif

// A hint without effect on the samples: it touches the lines at the read and the write position,
// the latter with intent to write.
void AllpassStage::prefetch(int length, uint32_t now) const
{
    const auto* memory = buffer.data();
    for (int i = 0; i < length; i += 16) // a cache line holds 16 floats
    {
        const auto time = now + static_cast<uint32_t>(i);
        __builtin_prefetch(memory + ((time - delay) & mask));
        __builtin_prefetch(memory + (time & mask), 1);
    }
}

void AllpassStage::clear()
{
    // Delay and mask stay, and the clock is the caller's, so a cleared stage remains in step with
    // the others.
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

float AllpassStage::peak() const
{
    // Scans the whole ring, including slots older than the delay; the engine uses it to decide
    // whether it may fall asleep.
    return peakMagnitude(buffer.data(), buffer.size());
}

} // namespace halcyra
