// Small numeric helpers of the cloud engine: the loops' soft clip, the xorshift source of the
// random modulators, and sine, cosine and tanh approximations accurate to float rounding that
// replace the library calls on the per-sample road.
#pragma once

#include "StableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace halcyra
{

constexpr float twoPi = 6.283185307179586f;

// floor(x) as an integer, for |x| below 2^31: exact, and without the library call that
// std::floor costs on processors without SSE4.1.
inline int floorToInt(float x)
{
    const auto truncated = static_cast<int>(x);
    return truncated - static_cast<int>(x < static_cast<float>(truncated));
}

// Identity up to full scale, then a tanh knee that never passes 2: keeps the loops bounded.
inline float softClip(float x)
{
    const auto magnitude = std::abs(x);
    if (magnitude <= 1.0f)
        return x;
    return std::copysign(1.0f + stableTanh(magnitude - 1.0f), x);
}

// 32-bit xorshift, mapped to -1..1.
inline float nextUniform(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f) * 2.0f - 1.0f;
}

// sin(x) for x in [-2π, 4π] (the engine's phases stay within [0, 2π + step]). The argument is
// reduced to [-π/2, π/2] and evaluated with the odd Taylor polynomial to degree 11; the error
// stays within a few float ulps of 1, below the rounding of the float phase itself.
inline float fastSin(float x)
{
    constexpr float invPi = 0.318309886183791f;
    // x = k·π + r with r in [-π/2, π/2]; sin(x) = (-1)^k · sin(r). π is split so that k·π_hi is exact.
    const auto k = static_cast<int>(x * invPi + 8.5f) - 8;
    const auto kf = static_cast<float>(k);
    const auto r = (x - kf * 3.140625f) - kf * 9.67653589793e-4f;
    const auto r2 = r * r;
    auto p = -2.5052108e-8f;
    p = p * r2 + 2.7557319e-6f;
    p = p * r2 - 1.9841270e-4f;
    p = p * r2 + 8.3333333e-3f;
    p = p * r2 - 1.6666667e-1f;
    const auto s = r + r * r2 * p;
    return s * static_cast<float>(1 - 2 * (k & 1)); // odd k flips the sign; branch-free so loops vectorise
}

// cos(2π·phase) for a phase in [0, 1].
inline float fastCosTwoPi(float phase)
{
    return fastSin(twoPi * phase + 1.5707963267948966f);
}

// e^x for x in [-80, 0]: Cody-Waite reduction to r in [-ln2/2, ln2/2], a degree-7 polynomial
// and the power of two put straight into the exponent bits. Within a few float ulps.
inline float fastExpNegative(float x)
{
    const auto n = floorToInt(x * 1.44269504f + 0.5f);
    const auto nf = static_cast<float>(n);
    const auto r = (x - nf * 0.693359375f) + nf * 2.12194440e-4f;
    auto p = 1.9841270e-4f;
    p = p * r + 1.3888889e-3f;
    p = p * r + 8.3333333e-3f;
    p = p * r + 4.1666667e-2f;
    p = p * r + 1.6666667e-1f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    const auto bits = static_cast<uint32_t>(n + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return p * scale;
}

// tanh(x) to within a few float ulps: an odd polynomial near 0, the exponential elsewhere.
inline float fastTanh(float x)
{
    const auto magnitude = std::abs(x);
    if (magnitude < 0.0625f)
    {
        const auto x2 = x * x;
        return x + x * x2 * (-0.333333333f + x2 * (0.133333333f - x2 * 0.0539682540f));
    }
    if (magnitude > 9.0f)
        return std::copysign(1.0f, x);
    const auto e = fastExpNegative(-2.0f * magnitude);
    return std::copysign((1.0f - e) / (1.0f + e), x);
}

} // namespace halcyra
