// A topology-preserving state-variable filter used as the wet output's high cut (low-pass
// output) and low cut (high-pass output).
#pragma once

namespace halcyra
{

class ToneFilter
{
public:
    // Cut-off limited to minimum..maximum Hz, then to at most 0.48 x sample rate.
    void setCutoff(float frequency, float minimum, float maximum, float sampleRate);
    void clear() { ic1 = ic2 = 0.0f; }

    float lowPass(float x)
    {
        tick(x);
        return q2;
    }

    float highPass(float x)
    {
        tick(x);
        return x - k * q1 - q2;
    }

    float getG() const { return g; }

private:
    void tick(float x)
    {
        const auto q3 = x - ic2;
        q1 = a1 * ic1 + a2 * q3;
        q2 = ic2 + a2 * ic1 + a3 * q3;
        ic1 = 2.0f * q1 - ic1;
        ic2 = 2.0f * q2 - ic2;
    }

    float g = 0.0f, k = 1.6666666f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
    float q1 = 0.0f, q2 = 0.0f;
};

} // namespace halcyra
