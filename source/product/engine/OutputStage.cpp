#include "OutputStage.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

static_assert(topology::outputSigns[0] > 0.0f && topology::outputSigns[1] > 0.0f, "each channel's sum starts from its first line");

void OutputStage::clear()
{
    tone.clear();
    history[0][0] = history[1][0] = 0.0f;
}

float OutputStage::peak() const
{
    return std::max({ tone.peak(), std::abs(history[0][0]), std::abs(history[1][0]) });
}

// The tone filters, one sample after another, with each segment's cut-offs. One filter of four
// lanes runs both: lanes 0 and 1 the high cut of sample j, lanes 2 and 3 the low cut of sample
// j - 1, which takes what the high cut gave one tick before. So each tick serves two filters,
// and the low cut's output is a tick behind: the first tick of the chunk keeps the low cut's
// state, and one tick after the last keeps the high cut's.
inline void OutputStage::filter(const ControlChunk& controls, float* left, float* right, int length)
{
    auto filters = tone; // in a local: the stores below cannot then touch it
    const auto store = [&](int j, Float4 highPass) {
        alignas(16) float lanes[4];
        highPass.store(lanes);
        history[0][j + 1] = left[j] = lanes[2];
        history[1][j + 1] = right[j] = lanes[3];
    };
    const auto segmentOf = [&](int j) -> const Coefficients& {
        int s = 0;
        while (j >= controls.segments[s].to && s + 1 < controls.segmentCount)
            ++s;
        return controls.segments[s].coefficients;
    };

    Float4 highCut, highPass;
    {
        const auto kept = filters;
        const auto& first = segmentOf(0);
        filters.tick(Float4::of(mixed[0][0], mixed[1][0], 0.0f, 0.0f), ToneFilter::joined(first.highCut, first.lowCut), highCut, highPass);
        filters.keepHalves(filters, kept);
    }
    for (int s = 0; s < controls.segmentCount; ++s)
    {
        const auto& segment = controls.segments[s];
        const auto from = std::max(segment.from, 1);
        if (from >= segment.to)
            continue;
        // The low cut's sample before the segment's first may belong to the segment before.
        const auto& before = segmentOf(from - 1);
        filters.tick(Float4::lowPairs(Float4::of(mixed[0][from], mixed[1][from], 0.0f, 0.0f), highCut),
                     ToneFilter::joined(segment.coefficients.highCut, before.lowCut), highCut, highPass);
        store(from - 1, highPass);
        const auto cutoffs = ToneFilter::joined(segment.coefficients.highCut, segment.coefficients.lowCut);
        for (int j = from + 1; j < segment.to; ++j)
        {
            filters.tick(Float4::lowPairs(Float4::of(mixed[0][j], mixed[1][j], 0.0f, 0.0f), highCut), cutoffs, highCut, highPass);
            store(j - 1, highPass);
        }
    }
    {
        const auto kept = filters;
        const auto& last = segmentOf(length - 1);
        filters.tick(Float4::lowPairs(Float4::broadcast(0.0f), highCut), ToneFilter::joined(last.highCut, last.lowCut), highCut, highPass);
        filters.keepHalves(kept, filters);
        store(length - 1, highPass);
    }
    tone = filters;

}

void OutputStage::process(const Tank& tank, const float* const* cloud, const ControlChunk& controls, float* left, float* right,
                          int length, bool wide)
{
    mix(tank, cloud, controls, length);
#if HALCYRA_HAS_WIDE
    if (wide)
    {
        filterWide(controls, left, right, length);
        return;
    }
#endif
    (void) wide;
    filter(controls, left, right, length);
}

// Four samples at a time, segment by segment (a group that runs past its segment is written again
// by the next, the last into the padding).
void OutputStage::mix(const Tank& tank, const float* const* cloud, const ControlChunk& controls, int length)
{
    const auto share = Float4::broadcast(topology::tankOutputShare);
    (void) length;
    for (int s = 0; s < controls.segmentCount; ++s)
    {
        const auto weight = Float4::broadcast(controls.segments[s].coefficients.cloudWeight);
        for (int j = controls.segments[s].from; j < controls.segments[s].to; j += 4)
            for (int c = 0; c < 2; ++c)
            {
                // The channel's lines in order; adding or subtracting as their signs say.
                auto lines = Float4::load(tank.line(c) + j);
                for (int i = c + 2; i < topology::tankLines; i += 2)
                {
                    const auto line = Float4::load(tank.line(i) + j);
                    lines = topology::outputSigns[static_cast<size_t>(i)] > 0.0f ? lines + line : lines - line;
                }
                (share * lines + weight * Float4::load(cloud[c] + j)).store(mixed[c] + j);
            }
    }
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void OutputStage::filterWide(const ControlChunk& controls, float* left, float* right, int length)
{
    filter(controls, left, right, length);
}
#endif

void OutputStage::keepLastPair(int length)
{
    history[0][0] = history[0][length];
    history[1][0] = history[1][length];
}

} // namespace halcyra
