// Small scalar helpers of the cloud engine: floor as an integer, the loops' soft clip and the
// xorshift source of the random modulators. The per-sample sine and tanh are lane functions
// (Lanes.h).
#pragma once

#include "StableMath.h"

#include <cmath>
#include <cstdint>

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

} // namespace halcyra
