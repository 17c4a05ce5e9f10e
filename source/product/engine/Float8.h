// Eight floats processed together with AVX2, for processors that have it: the engine checks once
// (hasWideVectors) and otherwise keeps to Float4. The interface is the one every lane type has
// (Lanes.h). Everything here is compiled for AVX2 and runs only inside functions marked
// HALCYRA_WIDE, which are compiled for AVX2 with everything they call inlined into them (so the
// lane functions, written once for every width, compile for AVX2 there too). Without FMA, so that
// each lane rounds exactly as the Float4 and one-lane code does.
//
// A build with HALCYRA_FOUR_LANES or HALCYRA_PLAIN_LANES has no eight-lane path: the path of
// processors without AVX2, built and tested as its own engine library.
#pragma once

#include "Float4.h"

#if defined(__GNUC__) && defined(__x86_64__) && !defined(HALCYRA_FOUR_LANES) && !defined(HALCYRA_PLAIN_LANES)
#define HALCYRA_HAS_WIDE 1
#define HALCYRA_WIDE __attribute__((target("avx2"), flatten))
#include <immintrin.h>
#else
#define HALCYRA_HAS_WIDE 0
#endif

namespace halcyra
{

// True when this build has the eight-lane path and this processor runs AVX2.
bool hasWideVectors();

#if HALCYRA_HAS_WIDE

#define HALCYRA_WIDE_INLINE inline __attribute__((target("avx2")))

struct Int8;

struct Float8
{
    using Int = Int8;
    static constexpr int width = 8;
    __m256 v;

    HALCYRA_WIDE_INLINE static Float8 load(const float* p) { return { _mm256_loadu_ps(p) }; }
    HALCYRA_WIDE_INLINE static Float8 broadcast(float x) { return { _mm256_set1_ps(x) }; }
    HALCYRA_WIDE_INLINE static Float8 of(float a, float b, float c, float d, float e, float f, float g, float h)
    {
        return { _mm256_setr_ps(a, b, c, d, e, f, g, h) };
    }
    HALCYRA_WIDE_INLINE static Float8 alternating(float even, float odd) { return of(even, odd, even, odd, even, odd, even, odd); }
    HALCYRA_WIDE_INLINE void store(float* p) const { _mm256_storeu_ps(p, v); }

    HALCYRA_WIDE_INLINE friend Float8 operator+(Float8 a, Float8 b) { return { _mm256_add_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Float8 operator-(Float8 a, Float8 b) { return { _mm256_sub_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Float8 operator*(Float8 a, Float8 b) { return { _mm256_mul_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Float8 operator/(Float8 a, Float8 b) { return { _mm256_div_ps(a.v, b.v) }; }

    HALCYRA_WIDE_INLINE Float8 magnitude() const { return { _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v) }; }
    HALCYRA_WIDE_INLINE Float8 withSignOf(Float8 sign) const
    {
        const auto signBit = _mm256_set1_ps(-0.0f);
        return { _mm256_or_ps(_mm256_andnot_ps(signBit, v), _mm256_and_ps(signBit, sign.v)) };
    }
    HALCYRA_WIDE_INLINE static Float8 max(Float8 a, Float8 b) { return { _mm256_max_ps(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE static Float8 min(Float8 a, Float8 b) { return { _mm256_min_ps(a.v, b.v) }; }

    HALCYRA_WIDE_INLINE static Float8 selectGreater(Float8 a, Float8 b, Float8 whenTrue, Float8 whenFalse)
    {
        return { _mm256_blendv_ps(whenFalse.v, whenTrue.v, _mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)) };
    }
    HALCYRA_WIDE_INLINE static Float8 selectLess(Float8 a, Float8 b, Float8 whenTrue, Float8 whenFalse)
    {
        return { _mm256_blendv_ps(whenFalse.v, whenTrue.v, _mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)) };
    }

    HALCYRA_WIDE_INLINE bool anyMagnitudeAbove(float limit) const
    {
        return _mm256_movemask_ps(_mm256_cmp_ps(magnitude().v, _mm256_set1_ps(limit), _CMP_GT_OQ)) != 0;
    }

    // Rows become columns: afterwards rows[i] holds what was lane i of every row.
    HALCYRA_WIDE_INLINE static void transpose(Float8 (&rows)[8])
    {
        __m256 pairs[8], quads[8];
        for (int i = 0; i < 8; i += 2)
        {
            pairs[i] = _mm256_unpacklo_ps(rows[i].v, rows[i + 1].v);
            pairs[i + 1] = _mm256_unpackhi_ps(rows[i].v, rows[i + 1].v);
        }
        for (int i = 0; i < 8; i += 4)
            for (int k = 0; k < 2; ++k)
            {
                quads[i + 2 * k] = _mm256_shuffle_ps(pairs[i + k], pairs[i + 2 + k], _MM_SHUFFLE(1, 0, 1, 0));
                quads[i + 2 * k + 1] = _mm256_shuffle_ps(pairs[i + k], pairs[i + 2 + k], _MM_SHUFFLE(3, 2, 3, 2));
            }
        for (int i = 0; i < 4; ++i)
        {
            rows[i].v = _mm256_permute2f128_ps(quads[i], quads[i + 4], 0x20);
            rows[i + 4].v = _mm256_permute2f128_ps(quads[i], quads[i + 4], 0x31);
        }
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
    HALCYRA_WIDE_INLINE static Int8 min(Int8 a, Int8 b) { return { _mm256_min_epi32(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE static Int8 load(const int32_t* p) { return { _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)) }; }

    HALCYRA_WIDE_INLINE static Int8 floorOf(Float8 x)
    {
        const auto truncated = _mm256_cvttps_epi32(x.v);
        const auto below = _mm256_castps_si256(_mm256_cmp_ps(x.v, _mm256_cvtepi32_ps(truncated), _CMP_LT_OQ));
        return { _mm256_add_epi32(truncated, below) };
    }

    HALCYRA_WIDE_INLINE Float8 toFloat() const { return { _mm256_cvtepi32_ps(v) }; }
    HALCYRA_WIDE_INLINE Float8 bitsAsFloat() const { return { _mm256_castsi256_ps(v) }; }
    HALCYRA_WIDE_INLINE Float8 gather(const float* memory) const { return { _mm256_i32gather_ps(memory, v, 4) }; }

    HALCYRA_WIDE_INLINE friend Int8 operator+(Int8 a, Int8 b) { return { _mm256_add_epi32(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Int8 operator-(Int8 a, Int8 b) { return { _mm256_sub_epi32(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE friend Int8 operator&(Int8 a, Int8 b) { return { _mm256_and_si256(a.v, b.v) }; }
    HALCYRA_WIDE_INLINE Int8 shiftedLeft(int bits) const { return { _mm256_slli_epi32(v, bits) }; }
    HALCYRA_WIDE_INLINE Int8 wrappedBelow(Int8 length) const
    {
        return { _mm256_add_epi32(v, _mm256_and_si256(length.v, _mm256_srai_epi32(v, 31))) };
    }
    HALCYRA_WIDE_INLINE Int8 wrappedAbove(Int8 length) const
    {
        return { _mm256_sub_epi32(v, _mm256_andnot_si256(_mm256_cmpgt_epi32(length.v, v), length.v)) };
    }
    HALCYRA_WIDE_INLINE Float8 flipSignWhereOdd(Float8 x) const
    {
        const auto sign = _mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(1)), 31);
        return { _mm256_xor_ps(x.v, _mm256_castsi256_ps(sign)) };
    }
};

#endif

} // namespace halcyra
