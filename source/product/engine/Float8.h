// Eight floats processed together with AVX2, for processors that have it: the engine checks once
// (hasWideVectors) and otherwise keeps to Float4. Every function here is compiled for AVX2 only
// and must be called only from code compiled for it (functions marked HALCYRA_WIDE). Without FMA,
// so that each lane rounds exactly as the Float4 and scalar code does.
#pragma once

#include "Float4.h"

#include <initializer_list>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define HALCYRA_HAS_WIDE 1
#define HALCYRA_WIDE __attribute__((target("avx2")))
#include <immintrin.h>
#else
#define HALCYRA_HAS_WIDE 0
#define HALCYRA_WIDE
#endif

namespace halcyra
{

// True when this processor runs AVX2.
bool hasWideVectors();

#if HALCYRA_HAS_WIDE

#define HALCYRA_WIDE_INLINE inline __attribute__((target("avx2"), always_inline))

struct Int8;

struct Float8
{
    __m256 v;

    HALCYRA_WIDE_INLINE static Float8 load(const float* p) { return { _mm256_loadu_ps(p) }; }
    HALCYRA_WIDE_INLINE static Float8 broadcast(float x) { return { _mm256_set1_ps(x) }; }
    HALCYRA_WIDE_INLINE static Float8 of(float a, float b, float c, float d, float e, float f, float g, float h)
    {
        return { _mm256_setr_ps(a, b, c, d, e, f, g, h) };
    }
    HALCYRA_WIDE_INLINE void store(float* p) const { _mm256_storeu_ps(p, v); }

    HALCYRA_WIDE_INLINE friend Float8 operator+(Float8 a, Float8 b) { return { _mm256_add_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Float8 operator-(Float8 a, Float8 b) { return { _mm256_sub_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Float8 operator*(Float8 a, Float8 b) { return { _mm256_mul_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Float8 operator/(Float8 a, Float8 b) { return { _mm256_div_ps(a.v, b.v) }; }

    HALCYRA_WIDE_INLINE Float8 magnitude() const { return { _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v) }; }
    // The magnitude of this lane with the sign of `sign` (std::copysign).
    HALCYRA_WIDE_INLINE Float8 withSignOf(Float8 sign) const
    {
        const auto signBit = _mm256_set1_ps(-0.0f);
        return { _mm256_or_ps(_mm256_andnot_ps(signBit, v), _mm256_and_ps(signBit, sign.v)) };
    }
    // Lane-wise a > b ? a : b, and a < b ? a : b (b where either is not a number).
    HALCYRA_WIDE_INLINE static Float8 max(Float8 a, Float8 b) { return { _mm256_max_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE static Float8 min(Float8 a, Float8 b) { return { _mm256_min_ps(a.v, b.v) }; }

    // Lane-wise a > b ? whenTrue : whenFalse.
    HALCYRA_WIDE_INLINE static Float8 selectGreater(Float8 a, Float8 b, Float8 whenTrue, Float8 whenFalse)
    {
        return { _mm256_blendv_ps(whenFalse.v, whenTrue.v, _mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)) };
    }
    // Lane-wise a < b ? whenTrue : whenFalse.
    HALCYRA_WIDE_INLINE static Float8 selectLess(Float8 a, Float8 b, Float8 whenTrue, Float8 whenFalse)
    {
        return { _mm256_blendv_ps(whenFalse.v, whenTrue.v, _mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)) };
    }

    // True when any lane's magnitude exceeds `limit` (as Float4::anyMagnitudeAbove).
    HALCYRA_WIDE_INLINE bool anyMagnitudeAbove(float limit) const
    {
        const auto magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v);
        return _mm256_movemask_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(limit), _CMP_GT_OQ)) != 0;
    }
};

struct Int8
{
    __m256i v;

    HALCYRA_WIDE_INLINE static Int8 broadcast(int x) { return { _mm256_set1_epi32(x) }; }
    HALCYRA_WIDE_INLINE static Int8 of(int a, int b, int c, int d, int e, int f, int g, int h)
    {
        return { _mm256_setr_epi32(a, b, c, d, e, f, g, h) };
    }
    HALCYRA_WIDE_INLINE static Int8 ramp() { return of(0, 1, 2, 3, 4, 5, 6, 7); }

    // floor(x) per lane, exact for |x| below 2^31 (as Int4::floorOf).
    HALCYRA_WIDE_INLINE static Int8 floorOf(Float8 x)
    {
        const auto truncated = _mm256_cvttps_epi32(x.v);
        const auto below = _mm256_castps_si256(_mm256_cmp_ps(x.v, _mm256_cvtepi32_ps(truncated), _CMP_LT_OQ));
        return { _mm256_add_epi32(truncated, below) };
    }

    HALCYRA_WIDE_INLINE Float8 toFloat() const { return { _mm256_cvtepi32_ps(v) }; }

    HALCYRA_WIDE_INLINE friend Int8 operator+(Int8 a, Int8 b) { return { _mm256_add_epi32(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Int8 operator-(Int8 a, Int8 b) { return { _mm256_sub_epi32(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Int8 operator&(Int8 a, Int8 b) { return { _mm256_and_si256(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE Int8 shiftedLeft(int bits) const { return { _mm256_slli_epi32(v, bits) }; }
    // The lanes' bits read as floats.
    HALCYRA_WIDE_INLINE Float8 bitsAsFloat() const { return { _mm256_castsi256_ps(v) }; }

    // memory[index] per lane.
    HALCYRA_WIDE_INLINE Float8 gather(const float* memory) const { return { _mm256_i32gather_ps(memory, v, 4) }; }

    // Lane-wise sign flip of x where this lane is odd.
    HALCYRA_WIDE_INLINE Float8 flipSignWhereOdd(Float8 x) const
    {
        const auto sign = _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(1)), 31);
        return { _mm256_xor_ps(x.v, _mm256_castsi256_ps(sign)) };
    }
};

// sin(x) per lane for x in [-2π, 4π]: the reduction and polynomial of fastSin and sin4.
HALCYRA_WIDE_INLINE Float8 sin8(Float8 x)
{
    const auto k = Int8::floorOf(x * Float8::broadcast(0.318309886183791f) + Float8::broadcast(8.5f)) - Int8::broadcast(8);
    const auto kf = k.toFloat();
    const auto r = (x - kf * Float8::broadcast(3.140625f)) - kf * Float8::broadcast(9.67653589793e-4f);
    const auto r2 = r * r;
    auto p = Float8::broadcast(-2.5052108e-8f);
    p = p * r2 + Float8::broadcast(2.7557319e-6f);
    p = p * r2 - Float8::broadcast(1.9841270e-4f);
    p = p * r2 + Float8::broadcast(8.3333333e-3f);
    p = p * r2 - Float8::broadcast(1.6666667e-1f);
    return k.flipSignWhereOdd(r + r * r2 * p);
}

// fastExpNegative per lane, for x in [-80, 0]: the same reduction and polynomial.
HALCYRA_WIDE_INLINE Float8 expNegative8(Float8 x)
{
    const auto n = Int8::floorOf(x * Float8::broadcast(1.44269504f) + Float8::broadcast(0.5f));
    const auto nf = n.toFloat();
    const auto r = (x - nf * Float8::broadcast(0.693359375f)) + nf * Float8::broadcast(2.12194440e-4f);
    auto p = Float8::broadcast(1.9841270e-4f);
    for (const auto c : { 1.3888889e-3f, 8.3333333e-3f, 4.1666667e-2f, 1.6666667e-1f, 0.5f, 1.0f, 1.0f })
        p = p * r + Float8::broadcast(c);
    return p * (n + Int8::broadcast(127)).shiftedLeft(23).bitsAsFloat();
}

// fastTanh per lane, bit for bit: both of its branches are computed and the lane's one kept.
HALCYRA_WIDE_INLINE Float8 tanh8(Float8 x)
{
    const auto magnitude = x.magnitude();
    const auto x2 = x * x;
    const auto small = x + x * x2 * (Float8::broadcast(-0.333333333f) + x2 * (Float8::broadcast(0.133333333f) - x2 * Float8::broadcast(0.0539682540f)));
    // Beyond 9 the result is ±1; the exponential only sees what it is kept for (a lane that is not
    // a number stays one).
    const auto e = expNegative8(Float8::broadcast(-2.0f) * Float8::min(Float8::broadcast(9.0f), magnitude));
    const auto one = Float8::broadcast(1.0f);
    const auto large = Float8::selectGreater(magnitude, Float8::broadcast(9.0f), one, (one - e) / (one + e));
    return Float8::selectLess(magnitude, Float8::broadcast(0.0625f), small, large.withSignOf(x));
}

#endif

} // namespace halcyra
