// Topology-preserving state-variable filters, the wet output's high cut (low-pass output) and low
// cut (high-pass output), four lanes side by side, each with its own cut-off. The output stage
// runs both channels of both filters in one: lanes 0 and 1 the high cut of left and right, lanes
// 2 and 3 the low cut. The cut-off is a value of its own, so that a glide's coefficients can
// change between the engine's 32-sample marks while the state runs on.
#pragma once

#include "Float4.h"

namespace halcyra
{

class ToneFilter
{
public:
    struct Cutoff
    {
        Float4 k = Float4::broadcast(1.6666666f), a1 = Float4::broadcast(1.0f), a2 = Float4::broadcast(0.0f),
               a3 = Float4::broadcast(0.0f);
    };
    // Cut-off limited to minimum..maximum Hz, then to at most 0.48 x sample rate.
    static Cutoff cutoffFor(float frequency, float minimum, float maximum, float sampleRate);

    void clear();
    // The largest magnitude of its state.
    float peak() const;

    // Lanes 0 and 1 of one cut-off, 2 and 3 of another.
    static Cutoff joined(const Cutoff& low, const Cutoff& high)
    {
        return { Float4::lowPairs(low.k, high.k), Float4::lowPairs(low.a1, high.a1), Float4::lowPairs(low.a2, high.a2),
                 Float4::lowPairs(low.a3, high.a3) };
    }

    // One sample of every lane: the low-pass output, and the high-pass output of the same tick.
    void tick(Float4 x, const Cutoff& cutoff, Float4& lowPass, Float4& highPass)
    {
        Float4 q1, q2;
        advance(x, cutoff, q1, q2);
        lowPass = q2;
        highPass = x - cutoff.k * q1 - q2;
    }

    // The state of lanes 0 and 1 from this filter, of 2 and 3 from another.
    void keepHalves(const ToneFilter& low, const ToneFilter& high)
    {
        ic1 = Float4::halves(low.ic1, high.ic1);
        ic2 = Float4::halves(low.ic2, high.ic2);
    }

private:
    void advance(Float4 x, const Cutoff& c, Float4& q1, Float4& q2)
    {
        const auto q3 = x - ic2;
        q1 = c.a1 * ic1 + c.a2 * q3;
        q2 = ic2 + c.a2 * ic1 + c.a3 * q3;
        const auto two = Float4::broadcast(2.0f);
        ic1 = two * q1 - ic1;
        ic2 = two * q2 - ic2;
    }

    Float4 ic1 = Float4::broadcast(0.0f), ic2 = Float4::broadcast(0.0f);
};

} // namespace halcyra
