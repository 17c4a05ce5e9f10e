#include "OutputStage.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

static_assert(topology::outputSigns[0] > 0.0f && topology::outputSigns[1] > 0.0f, "each channel's sum starts from its first line");

void OutputStage::clear()
{
    highCut.clear();
    lowCut.clear();
    previousOutput[0] = previousOutput[1] = 0.0f;
}

float OutputStage::peak() const
{
    return std::max({ highCut.peak(), lowCut.peak(), std::abs(previousOutput[0]), std::abs(previousOutput[1]) });
}

// The tone filters, one sample after another, with each segment's cut-offs.
inline void OutputStage::filter(const ControlChunk& controls, float* left, float* right)
{
    // The filters in locals: the stores below cannot then touch them.
    auto high = highCut, low = lowCut;
    for (int s = 0; s < controls.segmentCount; ++s)
    {
        const auto& coefficients = controls.segments[s].coefficients;
        for (int j = controls.segments[s].from; j < controls.segments[s].to; ++j)
        {
            const auto filtered = low.highPass(high.lowPass(Float4::of(mixed[0][j], mixed[1][j], 0.0f, 0.0f), coefficients.highCut),
                                               coefficients.lowCut);
            alignas(16) float output[4];
            filtered.store(output);
            outputs[0][j] = left[j] = output[0];
            outputs[1][j] = right[j] = output[1];
        }
    }
    highCut = high;
    lowCut = low;
}

void OutputStage::process(const Tank& tank, const float* const* cloud, const ControlChunk& controls, float* left, float* right,
                          int length, bool wide)
{
    mix(tank, cloud, controls, length);
#if HALCYRA_HAS_WIDE
    if (wide)
    {
        filterWide(controls, left, right);
        return;
    }
#endif
    (void) wide;
    filter(controls, left, right);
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
HALCYRA_WIDE void OutputStage::filterWide(const ControlChunk& controls, float* left, float* right)
{
    filter(controls, left, right);
}
#endif

void OutputStage::takePreviousPairs(float* left, float* right, int length)
{
    left[0] = previousOutput[0];
    right[0] = previousOutput[1];
    std::copy_n(outputs[0], length - 1, left + 1);
    std::copy_n(outputs[1], length - 1, right + 1);
    previousOutput[0] = outputs[0][length - 1];
    previousOutput[1] = outputs[1][length - 1];
}

} // namespace halcyra
