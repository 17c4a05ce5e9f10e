// A topology-preserving state-variable filter used as the wet output's high cut (low-pass
// output) and low cut (high-pass output). Both channels share the cut-off, so one filter runs
// them side by side: lane 0 left, lane 1 right.
#pragma once

#include "Float4.h"

#include <array>

namespace halcyra
{

class ToneFilter
{
public:
    // Cut-off limited to minimum..maximum Hz, then to at most 0.48 x sample rate.
    void setCutoff(float frequency, float minimum, float maximum, float sampleRate);
    void clear();
    // The largest magnitude of its state.
    float peak() const;

    // The cut-off of `other`, keeping this filter's state.
    void takeCutoffOf(const ToneFilter& other)
    {
        k = other.k;
        a1 = other.a1;
        a2 = other.a2;
        a3 = other.a3;
    }

    Float4 lowPass(Float4 x)
    {
        tick(x);
        return q2;
    }

    Float4 highPass(Float4 x)
    {
        tick(x);
        return x - k * q1 - q2;
    }

private:
    void tick(Float4 x)
    {
        const auto q3 = x - ic2;
        q1 = a1 * ic1 + a2 * q3;
        q2 = ic2 + a2 * ic1 + a3 * q3;
        ic1 = two * q1 - ic1;
        ic2 = two * q2 - ic2;
    }

    Float4 k = Float4::broadcast(1.6666666f), a1 = Float4::broadcast(1.0f), a2 {}, a3 {};
    Float4 ic1 {}, ic2 {}, q1 {}, q2 {};
    Float4 two = Float4::broadcast(2.0f);
    std::array<float, 4> lastRequest {}; // what setCutoff() was last asked for (none: all 0)
};

} // namespace halcyra
