#include "AllpassStage.h"

#include "DelayLine.h"
#include "EngineTopology.h"
#include "Lanes.h"
#include "ResizableLine.h"

#include <algorithm>

namespace halcyra
{

namespace
{
// Lanes samples at a time: a sample reads what the stage wrote `delay` samples earlier (in the
// slot it then writes), which with a delay of at least `F::width` an earlier group wrote, as one
// at a time. Returns how far it got.
template <typename F, bool perSample>
inline int allpassLanes(float* x, const float* gains, float* ring, int from, int stretch)
{
    const auto constant = F::broadcast(gains[0]);
    auto i = from;
    for (; i + F::width <= stretch; i += F::width)
    {
        const auto g = perSample ? F::load(gains + i) : constant;
        const auto delayed = F::load(ring + i);
        const auto v = F::load(x + i) - g * delayed;
        v.store(ring + i);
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
    buffer.assign(static_cast<size_t>(samples), 0.0f);
    buffer.shrink_to_fit();
    position = 0;
}

void AllpassStage::processSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount, bool wide)
{
#if HALCYRA_HAS_WIDE
    if (wide)
    {
        processSeriesWide(stages, count, samples, runs, runCount);
        return;
    }
#endif
    (void) wide;
    runSeries<false>(stages, count, samples, runs, runCount);
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void AllpassStage::processSeriesWide(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount)
{
    runSeries<true>(stages, count, samples, runs, runCount);
}
#endif

template <bool allowWide>
void AllpassStage::runSeries(AllpassStage* stages, int count, float* samples, const GainRun* runs, int runCount)
{
    const auto length = runs[runCount - 1].to;
    if (runCount == 1)
    {
        for (int i = 0; i < count; ++i)
            stages[i].run<allowWide, false>(samples, length, &runs[0].gain);
        return;
    }
    // While a glide runs, the gains of several runs, one per sample: each stage then goes through
    // the block in one piece.
    float gains[maxSamples];
    for (int r = 0; r < runCount; ++r)
        std::fill(gains + runs[r].from, gains + runs[r].to, runs[r].gain);
    for (int i = 0; i < count; ++i)
        stages[i].run<allowWide, true>(samples, length, gains);
}

template <bool allowWide, bool perSample>
void AllpassStage::run(float* samples, int length, const float* gains)
{
    auto* memory = buffer.data();
    auto slot = position;
    for (int done = 0; done < length;)
    {
        // A stretch that does not wrap around the ring.
        const auto stretch = static_cast<int>(std::min(static_cast<uint32_t>(length - done), delay - slot));
        auto* ring = memory + slot;
        auto* x = samples + done;
        const auto* g = perSample ? gains + done : gains;

        int i = 0;
#if HALCYRA_HAS_WIDE
        if constexpr (allowWide)
            if (delay >= 8)
                i = allpassLanes<Float8, perSample>(x, g, ring, i, stretch);
#endif
        if (delay >= 4)
            i = allpassLanes<Float4, perSample>(x, g, ring, i, stretch);
        allpassLanes<Float1, perSample>(x, g, ring, i, stretch);
        done += stretch;
        slot += static_cast<uint32_t>(stretch);
        if (slot == delay)
            slot = 0;
    }
    position = slot;
}

void AllpassStage::prefetch(int length) const
{
    prefetchRing(buffer.data(), static_cast<int>(delay), static_cast<int>(position), length);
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
