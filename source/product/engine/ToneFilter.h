// A topology-preserving state-variable filter used as the wet output's high cut (low-pass
// output) and low cut (high-pass output). Both channels share the cut-off, so one filter runs
// them side by side: lane 0 left, lane 1 right. The cut-off is a value of its own, so that a
// glide's coefficients can change between the engine's 32-sample marks while the state runs on.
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

    Float4 lowPass(Float4 x, const Cutoff& cutoff)
    {
        Float4 q1, q2;
        tick(x, cutoff, q1, q2);
        return q2;
    }

    Float4 highPass(Float4 x, const Cutoff& cutoff)
    {
        Float4 q1, q2;
        tick(x, cutoff, q1, q2);
        return x - cutoff.k * q1 - q2;
    }

private:
    void tick(Float4 x, const Cutoff& c, Float4& q1, Float4& q2)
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
