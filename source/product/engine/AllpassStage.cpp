#include "AllpassStage.h"

#include "DelayLine.h"
#include "EngineTopology.h"
#include "Lanes.h"

#include <algorithm>

namespace halcyra
{

namespace
{
// Lanes samples at a time: a sample reads what the stage wrote `delay` samples earlier, which
// with a delay of at least `F::width` an earlier group wrote, as one at a time. Returns how far
// it got.
template <typename F, bool perSample>
inline int allpassLanes(float* x, const float* gains, const float* delayedRun, float* written, int from, int stretch)
{
    const auto constant = F::broadcast(gains[0]);
    auto i = from;
    for (; i + F::width <= stretch; i += F::width)
    {
        const auto g = perSample ? F::load(gains + i) : constant;
        const auto delayed = F::load(delayedRun + i);
        const auto v = F::load(x + i) - g * delayed;
        v.store(written + i);
        (delayed + g * v).store(x + i);
    }
    return i;
}
} // namespace

int AllpassStage::delayFor(float factor, float milliseconds, float sampleRate)
{
    return std::max(2, static_cast<int>(factor * milliseconds * sampleRate / 1000.0f));
}

void AllpassStage::prepare(float factor, float milliseconds, float sampleRate)
{
    const auto samples = delayFor(factor, milliseconds, sampleRate);
    delay = static_cast<uint32_t>(samples);
    buffer.assign(static_cast<size_t>(topology::powerOfTwoAtLeast(samples + 6)), 0.0f);
    buffer.shrink_to_fit();
    mask = static_cast<uint32_t>(buffer.size()) - 1;
}

void AllpassStage::processSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount,
                                 uint32_t now, bool wide)
{
#if HALCYRA_HAS_WIDE
    if (wide)
    {
        processSeriesWide(stages, count, samples, runs, runCount, now);
        return;
    }
#endif
    (void) wide;
    runSeries<false>(stages, count, samples, runs, runCount, now);
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void AllpassStage::processSeriesWide(AllpassStage* stages, int count, float* samples, const GainRun* runs,
                                                  int runCount, uint32_t now)
{
    runSeries<true>(stages, count, samples, runs, runCount, now);
}
#endif

template <bool allowWide>
void AllpassStage::runSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount, uint32_t now)
{
    const auto length = runs[runCount - 1].to;
    if (runCount == 1)
    {
        for (int i = 0; i < count; ++i)
            stages[i].run<allowWide, false>(samples, length, &runs[0].gain, now);
        return;
    }
    // While a glide runs, the gains of several runs, one per sample: each stage then goes through
    // the block in one piece.
    float gains[maxSamples];
    for (int r = 0; r < runCount; ++r)
        std::fill(gains + runs[r].from, gains + runs[r].to, runs[r].gain);
    for (int i = 0; i < count; ++i)
        stages[i].run<allowWide, true>(samples, length, gains, now);
}

template <bool allowWide, bool perSample>
void AllpassStage::run(float* samples, int length, const float* gains, uint32_t now)
{
    auto* memory = buffer.data();
    const auto size = mask + 1;
    for (int done = 0; done < length;)
    {
        // A stretch where neither the reads nor the writes wrap around the ring.
        const auto time = now + static_cast<uint32_t>(done);
        const auto readFrom = (time - delay) & mask;
        const auto writeFrom = time & mask;
        const auto stretch = static_cast<int>(std::min({ static_cast<uint32_t>(length - done), size - readFrom, size - writeFrom }));
        const auto* delayedRun = memory + readFrom;
        auto* written = memory + writeFrom;
        auto* x = samples + done;
        const auto* g = perSample ? gains + done : gains;

        int i = 0;
#if HALCYRA_HAS_WIDE
        if constexpr (allowWide)
            if (delay >= 8)
                i = allpassLanes<Float8, perSample>(x, g, delayedRun, written, i, stretch);
#endif
        if (delay >= 4)
            i = allpassLanes<Float4, perSample>(x, g, delayedRun, written, i, stretch);
        allpassLanes<Float1, perSample>(x, g, delayedRun, written, i, stretch);
        done += stretch;
    }
}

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
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

float AllpassStage::peak() const
{
    return peakMagnitude(buffer.data(), buffer.size());
}

} // namespace halcyra
