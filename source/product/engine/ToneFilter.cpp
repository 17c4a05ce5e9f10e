/*
 * Turns a cut-off in hertz into the coefficients of the filter's tick, and clears or measures the
 * two states that run on from sample to sample.
 */
#include "ToneFilter.h"

#include "StableMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

ToneFilter::Cutoff ToneFilter::cutoffFor(float frequency, float minimum, float maximum, float sampleRate)
{
    constexpr float pi = 3.14159265358979f;
    const auto cutoff = std::min(std::clamp(frequency, minimum, maximum), 0.48f * sampleRate);
    // The tangent warps the cut-off so that it lands on the wanted frequency; the 0.48 limit keeps
    // its argument below pi / 2, where it would blow up.
    const auto g = stableTan(pi * cutoff / sampleRate);
    const auto damping = 1.6666666f;
    const auto first = 1.0f / (1.0f + g * (g + damping));
    return { Float4::broadcast(damping), Float4::broadcast(first), Float4::broadcast(g * first), Float4::broadcast(g * (g * first)) };
}

void ToneFilter::clear()
{
    ic1 = ic2 = Float4::broadcast(0.0f);
}

float ToneFilter::peak() const
{
    alignas(16) float states[8];
    ic1.store(states);
    ic2.store(states + 4);
    float peak = 0.0f;
    for (const auto state : states)
        peak = std::max(peak, std::abs(state));
    return peak;
}

} // namespace halcyra
