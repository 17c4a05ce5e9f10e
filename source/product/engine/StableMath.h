// The transcendental functions the engine computes its coefficients with, giving the same bits on
// every system. The C libraries' float functions (expf, powf, tanf, tanhf) of Linux and of the
// Windows runtime differ in the last bit for some arguments, which moved a rendered sample by up to
// 2.4e-7 of peak between the two builds. Their double functions both lie within an ulp of the
// true value, so the double result rounded to float agrees (unless the true value falls within
// 2^-29 of a float tie). Not for the per-sample road: only for coefficients and the rare clip.
#pragma once

#include <cmath>

namespace halcyra
{

inline float stableExp(float x)
{
    return static_cast<float>(std::exp(static_cast<double>(x)));
}

inline float stablePow(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// 10^x, as e^(x ln 10): the exponential costs a fraction of the power, and for the engine's
// gains (|x ln 10| below 20) the double product's rounding stays far below a float's.
inline float stableTenTo(float exponent)
{
    return static_cast<float>(std::exp(static_cast<double>(exponent) * 2.302585092994045684));
}

inline float stableTan(float x)
{
    return static_cast<float>(std::tan(static_cast<double>(x)));
}

inline float stableTanh(float x)
{
    return static_cast<float>(std::tanh(static_cast<double>(x)));
}

} // namespace halcyra
