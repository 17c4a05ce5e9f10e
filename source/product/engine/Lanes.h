// The engine's lane functions, each written once for one, four and eight lanes (Float1, Float4,
// Float8): sine, the negative exponential, tanh and the interpolated read of a ring. Every width
// gives the bits of the one-lane form, so the engine's paths give the same samples. A lane type
// offers load/broadcast/store, + - * /, magnitude, withSignOf, min, max, selectGreater/Less and an
// Int type with floorOf, toFloat, gather, masks and shifts.
#pragma once

#include "Float4.h"
#include "Float8.h"

#include <cstdint>
#include <cstring>

namespace halcyra
{

struct Int1;

// One float, with the interface of the wider lane types: the remainders of a block, and the
// scalar form the wider ones are measured against.
struct Float1
{
    using Int = Int1;
    static constexpr int width = 1;
    float v;

    static Float1 load(const float* p) { return { *p }; }
    static Float1 broadcast(float x) { return { x }; }
    static Float1 alternating(float even, float) { return { even }; }
    void store(float* p) const { *p = v; }

    friend Float1 operator+(Float1 a, Float1 b) { return { a.v + b.v }; }
    friend Float1 operator-(Float1 a, Float1 b) { return { a.v - b.v }; }
    friend Float1 operator*(Float1 a, Float1 b) { return { a.v * b.v }; }
    friend Float1 operator/(Float1 a, Float1 b) { return { a.v / b.v }; }

    Float1 magnitude() const { return { withSign(v, 0.0f) }; }
    Float1 withSignOf(Float1 sign) const { return { withSign(v, sign.v) }; }
    static Float1 max(Float1 a, Float1 b) { return { a.v > b.v ? a.v : b.v }; }
    static Float1 min(Float1 a, Float1 b) { return { a.v < b.v ? a.v : b.v }; }
    static Float1 selectGreater(Float1 a, Float1 b, Float1 whenTrue, Float1 whenFalse) { return a.v > b.v ? whenTrue : whenFalse; }
    static Float1 selectLess(Float1 a, Float1 b, Float1 whenTrue, Float1 whenFalse) { return a.v < b.v ? whenTrue : whenFalse; }
    bool anyMagnitudeAbove(float limit) const { return magnitude().v > limit; }
};

struct Int1
{
    int32_t v;

    static Int1 broadcast(int x) { return { x }; }
    static Int1 ramp() { return { 0 }; }
    static Int1 load(const int32_t* p) { return { *p }; }
    static Int1 floorOf(Float1 x)
    {
        const auto truncated = static_cast<int32_t>(x.v);
        return { truncated - static_cast<int32_t>(x.v < static_cast<float>(truncated)) };
    }
    Float1 toFloat() const { return { static_cast<float>(v) }; }
    Float1 bitsAsFloat() const
    {
        Float1 result;
        std::memcpy(&result.v, &v, sizeof(v));
        return result;
    }
    Float1 gather(const float* memory) const { return { memory[v] }; }

    friend Int1 operator+(Int1 a, Int1 b) { return { a.v + b.v }; }
    friend Int1 operator-(Int1 a, Int1 b) { return { a.v - b.v }; }
    friend Int1 operator&(Int1 a, Int1 b) { return { a.v & b.v }; }
    Int1 shiftedLeft(int bits) const { return { static_cast<int32_t>(static_cast<uint32_t>(v) << bits) }; }
    Int1 wrappedBelow(Int1 length) const { return { v < 0 ? v + length.v : v }; }
    Int1 wrappedAbove(Int1 length) const { return { v >= length.v ? v - length.v : v }; }
    Float1 flipSignWhereOdd(Float1 x) const { return (v & 1) != 0 ? Float1 { flippedSign(x.v) } : x; }
};

namespace lanes
{

constexpr float twoPi = 6.283185307179586f;
constexpr float quarterTurn = 1.5707963267948966f;

// sin(x) for x in [-2π, 4π] (the engine's phases stay within [0, 2π + step]): reduced to
// [-π/2, π/2] with π split so that k·π_hi is exact, then the odd Taylor polynomial to degree 11;
// within a few float ulps of 1, below the rounding of the float phase itself.
template <typename F>
inline F sin(F x)
{
    using I = typename F::Int;
    const auto k = I::floorOf(x * F::broadcast(0.318309886183791f) + F::broadcast(8.5f)) - I::broadcast(8);
    const auto kf = k.toFloat();
    const auto r = (x - kf * F::broadcast(3.140625f)) - kf * F::broadcast(9.67653589793e-4f);
    const auto r2 = r * r;
    auto p = F::broadcast(-2.5052108e-8f);
    p = p * r2 + F::broadcast(2.7557319e-6f);
    p = p * r2 - F::broadcast(1.9841270e-4f);
    p = p * r2 + F::broadcast(8.3333333e-3f);
    p = p * r2 - F::broadcast(1.6666667e-1f);
    return k.flipSignWhereOdd(r + r * r2 * p); // sin(k·π + r) = (-1)^k · sin(r)
}

// e^x for x in [-80, 0]: Cody-Waite reduction to r in [-ln2/2, ln2/2], a degree-7 polynomial and
// the power of two put straight into the exponent bits. Within a few float ulps.
template <typename F>
inline F expNegative(F x)
{
    using I = typename F::Int;
    const auto n = I::floorOf(x * F::broadcast(1.44269504f) + F::broadcast(0.5f));
    const auto nf = n.toFloat();
    const auto r = (x - nf * F::broadcast(0.693359375f)) + nf * F::broadcast(2.12194440e-4f);
    auto p = F::broadcast(1.9841270e-4f);
    for (const auto c : { 1.3888889e-3f, 8.3333333e-3f, 4.1666667e-2f, 1.6666667e-1f, 0.5f, 1.0f, 1.0f })
        p = p * r + F::broadcast(c);
    return p * (n + I::broadcast(127)).shiftedLeft(23).bitsAsFloat();
}

// tanh(x) to within a few float ulps: an odd polynomial below 1/16, the exponential up to 9, ±1
// beyond. Both forms are computed and each lane keeps its own (a lane that is not a number stays
// one).
template <typename F>
inline F tanh(F x)
{
    const auto magnitude = x.magnitude();
    const auto x2 = x * x;
    const auto small = x + x * x2 * (F::broadcast(-0.333333333f) + x2 * (F::broadcast(0.133333333f) - x2 * F::broadcast(0.0539682540f)));
    const auto e = expNegative(F::broadcast(-2.0f) * F::min(F::broadcast(9.0f), magnitude));
    const auto one = F::broadcast(1.0f);
    const auto large = F::selectGreater(magnitude, F::broadcast(9.0f), one, (one - e) / (one + e));
    return F::selectLess(magnitude, F::broadcast(0.0625f), small, large.withSignOf(x));
}

// A ring of mask + 1 floats read at fractional positions p, between the two neighbouring slots.
template <typename F>
inline F readInterpolated(const float* memory, typename F::Int mask, F p)
{
    using I = typename F::Int;
    const auto index = I::floorOf(p);
    const auto a = (index & mask).gather(memory);
    const auto b = ((index + I::broadcast(1)) & mask).gather(memory);
    return a + (b - a) * (p - index.toFloat());
}


// Where a ring that wraps at any length keeps what a position counts: positions are counted on
// the ring of the line's power-of-two numbering (so that they round as they do on that ring), and
// slot i there is slot i + shift in memory, for the shift between the two newest slots.
template <typename I>
I ringShift(I countedNewest, I storedNewest)
{
    return storedNewest - countedNewest;
}

// A ring of `length` (of which the memory from `starts` holds one per lane) read at fractional
// positions p counted as ringShift says, no further back than length - 1 behind the newest,
// between the two neighbouring slots.
template <typename F>
inline F readWrapped(const float* memory, typename F::Int length, F p, typename F::Int shift, typename F::Int starts)
{
    using I = typename F::Int;
    const auto index = I::floorOf(p);
    const auto slot = (index + shift).wrappedBelow(length);
    const auto a = (slot + starts).gather(memory);
    const auto b = ((slot + I::broadcast(1)).wrappedAbove(length) + starts).gather(memory);
    return a + (b - a) * (p - index.toFloat());
}

// The same for the positions of consecutive samples (lanes are samples): as readWrapped, and for
// eight lanes by readWrappedNearby below.
template <typename F>
inline F readConsecutive(const float* memory, int length, F p, typename F::Int shift)
{
    using I = typename F::Int;
    return readWrapped(memory, I::broadcast(length), p, shift, I::broadcast(0));
}

#if HALCYRA_HAS_WIDE
// Lane k of sixteen floats (low, then high) at o[k] in 0..15.
HALCYRA_WIDE_INLINE Float8 pickOfSixteen(__m256 low, __m256 high, __m256i o)
{
    const auto fromHigh = _mm256_castsi256_ps(_mm256_cmpgt_epi32(o, _mm256_set1_epi32(7)));
    return { _mm256_blendv_ps(_mm256_permutevar8x32_ps(low, o), _mm256_permutevar8x32_ps(high, o), fromHigh) };
}

// Eight interpolated reads of one ring of `length` at positions that lie close together, as a
// line read at consecutive samples does: when every lane's slot is at most 14 past lane 0's and
// the sixteen slots from there stay within the ring, two loads and four permutes take the place
// of two gathers (which cost far more than their instruction count). Anything else gathers. The
// same bits either way.
HALCYRA_WIDE_INLINE Float8 readWrappedNearby(const float* memory, int length, Float8 p, Int8 shift)
{
    // floorOf by rounding: the same slots and fractions wherever the loads are taken.
    const auto whole = Float8 { _mm256_floor_ps(p.v) };
    const auto index = Int8 { _mm256_cvttps_epi32(whole.v) };
    const auto slot = (index + shift).wrappedBelow(Int8::broadcast(length)).v;
    const auto base = _mm256_cvtsi256_si32(slot);
    const auto offset = _mm256_sub_epi32(slot, _mm256_set1_epi32(base));
    // Unsigned: a slot before lane 0's is far outside.
    const auto inside = _mm256_cmpeq_epi32(_mm256_min_epu32(offset, _mm256_set1_epi32(14)), offset);
    if (base > length - 16 || _mm256_movemask_epi8(inside) != -1)
        return readWrapped(memory, Int8::broadcast(length), p, shift, Int8::broadcast(0));

    const auto low = _mm256_loadu_ps(memory + base), high = _mm256_loadu_ps(memory + base + 8);
    const auto a = pickOfSixteen(low, high, offset);
    const auto b = pickOfSixteen(low, high, _mm256_add_epi32(offset, _mm256_set1_epi32(1))); // never past the end
    return a + (b - a) * (p - whole);
}

// Lane k of thirty-two floats (four groups of eight) at o[k] in 0..31.
HALCYRA_WIDE_INLINE Float8 pickOfThirtyTwo(const __m256 (&window)[4], __m256i o)
{
    const auto odd = _mm256_castsi256_ps(_mm256_slli_epi32(o, 28)); // the sign holds bit 3: groups 1 and 3
    const auto low = _mm256_blendv_ps(_mm256_permutevar8x32_ps(window[0], o), _mm256_permutevar8x32_ps(window[1], o), odd);
    const auto high = _mm256_blendv_ps(_mm256_permutevar8x32_ps(window[2], o), _mm256_permutevar8x32_ps(window[3], o), odd);
    return { _mm256_blendv_ps(low, high, _mm256_castsi256_ps(_mm256_slli_epi32(o, 27))) }; // bit 4: groups 2 and 3
}

// The same for reads that move faster than one slot a sample (up to four): every lane's slot at
// most 30 past lane 0's, four loads.
HALCYRA_WIDE_INLINE Float8 readInterpolatedSpread(const float* memory, int mask, Float8 p)
{
    const auto whole = Float8 { _mm256_floor_ps(p.v) };
    const auto slot = _mm256_and_si256(_mm256_cvttps_epi32(whole.v), _mm256_set1_epi32(mask));
    const auto base = _mm256_cvtsi256_si32(slot);
    const auto offset = _mm256_sub_epi32(slot, _mm256_set1_epi32(base));
    const auto inside = _mm256_cmpeq_epi32(_mm256_min_epu32(offset, _mm256_set1_epi32(30)), offset);
    if (base > mask - 31 || _mm256_movemask_epi8(inside) != -1)
        return readInterpolated(memory, Int8::broadcast(mask), p);

    const __m256 window[4] = { _mm256_loadu_ps(memory + base), _mm256_loadu_ps(memory + base + 8),
                               _mm256_loadu_ps(memory + base + 16), _mm256_loadu_ps(memory + base + 24) };
    const auto a = pickOfThirtyTwo(window, offset);
    const auto b = pickOfThirtyTwo(window, _mm256_add_epi32(offset, _mm256_set1_epi32(1))); // never past the end
    return a + (b - a) * (p - whole);
}

HALCYRA_WIDE_INLINE Float8 readConsecutive(const float* memory, int length, Float8 p, Int8 shift)
{
    return readWrappedNearby(memory, length, p, shift);
}
#endif

} // namespace lanes

} // namespace halcyra
