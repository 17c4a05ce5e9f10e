// Four floats processed together: SSE2 on x86 (every x86-64 processor has it), plain arrays
// elsewhere. Just the operations the engine's eight-line tank, cloud taps and shimmer reads need.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define HALCYRA_SSE2 1
#include <emmintrin.h>
#else
#define HALCYRA_SSE2 0
#include <cmath>
#include <cstring>
#include <utility>
#endif

namespace halcyra
{

#if HALCYRA_SSE2

struct Int4;

struct Float4
{
    __m128 v;

    static Float4 load(const float* p) { return { _mm_loadu_ps(p) }; }
    static Float4 broadcast(float x) { return { _mm_set1_ps(x) }; }
    static Float4 of(float a, float b, float c, float d) { return { _mm_setr_ps(a, b, c, d) }; }
    void store(float* p) const { _mm_storeu_ps(p, v); }

    friend Float4 operator+(Float4 a, Float4 b) { return { _mm_add_ps(a.v, b.v) }; }
    friend Float4 operator-(Float4 a, Float4 b) { return { _mm_sub_ps(a.v, b.v) }; }
    friend Float4 operator*(Float4 a, Float4 b) { return { _mm_mul_ps(a.v, b.v) }; }

    // Lane-wise a > b ? whenTrue : whenFalse.
    static Float4 selectGreater(Float4 a, Float4 b, Float4 whenTrue, Float4 whenFalse)
    {
        const auto mask = _mm_cmpgt_ps(a.v, b.v);
        return { _mm_or_ps(_mm_and_ps(mask, whenTrue.v), _mm_andnot_ps(mask, whenFalse.v)) };
    }

    // True when any lane's magnitude exceeds `limit`.
    bool anyMagnitudeAbove(float limit) const
    {
        const auto magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
        return _mm_movemask_ps(_mm_cmpgt_ps(magnitude, _mm_set1_ps(limit))) != 0;
    }

    // Rows become columns: a 4 x 4 block turned over its diagonal.
    static void transpose(Float4& a, Float4& b, Float4& c, Float4& d) { _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v); }

    Float4 magnitude() const { return { _mm_andnot_ps(_mm_set1_ps(-0.0f), v) }; }
    // True when, in any lane, `before` differs from `after` and a > b.
    static bool anyMovedAndGreater(Float4 before, Float4 after, Float4 a, Float4 b)
    {
        return _mm_movemask_ps(_mm_and_ps(_mm_cmpneq_ps(before.v, after.v), _mm_cmpgt_ps(a.v, b.v))) != 0;
    }
    // Lane-wise a > b ? a : b (b where either is not a number).
    static Float4 max(Float4 a, Float4 b) { return { _mm_max_ps(a.v, b.v) }; }
};

struct Int4
{
    __m128i v;

    static Int4 broadcast(int x) { return { _mm_set1_epi32(x) }; }
    static Int4 of(int a, int b, int c, int d) { return { _mm_setr_epi32(a, b, c, d) }; }
    void store(int32_t* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

    // floor(x) per lane, exact for |x| below 2^31.
    static Int4 floorOf(Float4 x)
    {
        const auto truncated = _mm_cvttps_epi32(x.v);
        const auto below = _mm_castps_si128(_mm_cmplt_ps(x.v, _mm_cvtepi32_ps(truncated)));
        return { _mm_add_epi32(truncated, below) }; // a true lane is -1
    }

    Float4 toFloat() const { return { _mm_cvtepi32_ps(v) }; }

    // memory[index] per lane.
    Float4 gather(const float* memory) const
    {
        alignas(16) int32_t index[4];
        store(index);
        return Float4::of(memory[index[0]], memory[index[1]], memory[index[2]], memory[index[3]]);
    }

    friend Int4 operator+(Int4 a, Int4 b) { return { _mm_add_epi32(a.v, b.v) }; }
    friend Int4 operator-(Int4 a, Int4 b) { return { _mm_sub_epi32(a.v, b.v) }; }
    friend Int4 operator&(Int4 a, Int4 b) { return { _mm_and_si128(a.v, b.v) }; }
    Int4 shiftedLeft(int bits) const { return { _mm_slli_epi32(v, bits) }; }
    // Lane-wise sign flip of x where this lane is odd.
    Float4 flipSignWhereOdd(Float4 x) const
    {
        const auto sign = _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(1)), 31);
        return { _mm_xor_ps(x.v, _mm_castsi128_ps(sign)) };
    }
};

#else

struct Int4;

struct Float4
{
    float v[4];

    static Float4 load(const float* p) { return { { p[0], p[1], p[2], p[3] } }; }
    static Float4 broadcast(float x) { return { { x, x, x, x } }; }
    static Float4 of(float a, float b, float c, float d) { return { { a, b, c, d } }; }
    void store(float* p) const { std::memcpy(p, v, sizeof(v)); }

    template <typename Op>
    static Float4 each(Float4 a, Float4 b, Op op)
    {
        return { { op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3]) } };
    }
    friend Float4 operator+(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x + y; }); }
    friend Float4 operator-(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x - y; }); }
    friend Float4 operator*(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x * y; }); }

    static Float4 selectGreater(Float4 a, Float4 b, Float4 whenTrue, Float4 whenFalse)
    {
        Float4 result;
        for (int i = 0; i < 4; ++i)
            result.v[i] = a.v[i] > b.v[i] ? whenTrue.v[i] : whenFalse.v[i];
        return result;
    }

    bool anyMagnitudeAbove(float limit) const
    {
        return (v[0] > limit || -v[0] > limit) || (v[1] > limit || -v[1] > limit) || (v[2] > limit || -v[2] > limit)
               || (v[3] > limit || -v[3] > limit);
    }

    Float4 magnitude() const { return { { std::abs(v[0]), std::abs(v[1]), std::abs(v[2]), std::abs(v[3]) } }; }
    static bool anyMovedAndGreater(Float4 before, Float4 after, Float4 a, Float4 b)
    {
        auto any = false;
        for (int i = 0; i < 4; ++i)
            any = any || (before.v[i] != after.v[i] && a.v[i] > b.v[i]);
        return any;
    }
    static Float4 max(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x > y ? x : y; }); }

    static void transpose(Float4& a, Float4& b, Float4& c, Float4& d)
    {
        Float4* rows[4] = { &a, &b, &c, &d };
        for (int i = 0; i < 4; ++i)
            for (int k = i + 1; k < 4; ++k)
                std::swap(rows[i]->v[k], rows[k]->v[i]);
    }
};

struct Int4
{
    int32_t v[4];

    static Int4 broadcast(int x) { return { { x, x, x, x } }; }
    static Int4 of(int a, int b, int c, int d) { return { { a, b, c, d } }; }
    void store(int32_t* p) const { std::memcpy(p, v, sizeof(v)); }

    static Int4 floorOf(Float4 x)
    {
        Int4 result;
        for (int i = 0; i < 4; ++i)
        {
            const auto truncated = static_cast<int32_t>(x.v[i]);
            result.v[i] = truncated - static_cast<int32_t>(x.v[i] < static_cast<float>(truncated));
        }
        return result;
    }

    Float4 toFloat() const
    {
        return { { static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]) } };
    }

    Float4 gather(const float* memory) const { return Float4::of(memory[v[0]], memory[v[1]], memory[v[2]], memory[v[3]]); }

    friend Int4 operator+(Int4 a, Int4 b) { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
    friend Int4 operator-(Int4 a, Int4 b) { return { { a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3] } }; }
    friend Int4 operator&(Int4 a, Int4 b) { return { { a.v[0] & b.v[0], a.v[1] & b.v[1], a.v[2] & b.v[2], a.v[3] & b.v[3] } }; }
    Int4 shiftedLeft(int bits) const
    {
        return { { v[0] << bits, v[1] << bits, v[2] << bits, v[3] << bits } };
    }
    Float4 flipSignWhereOdd(Float4 x) const
    {
        Float4 result;
        for (int i = 0; i < 4; ++i)
            result.v[i] = (v[i] & 1) != 0 ? -x.v[i] : x.v[i];
        return result;
    }
};

#endif

// sin(x) per lane for x in [-2π, 4π]: the same reduction and polynomial as fastSin.
inline Float4 sin4(Float4 x)
{
    const auto k = Int4::floorOf(x * Float4::broadcast(0.318309886183791f) + Float4::broadcast(8.5f)) - Int4::broadcast(8);
    const auto kf = k.toFloat();
    const auto r = (x - kf * Float4::broadcast(3.140625f)) - kf * Float4::broadcast(9.67653589793e-4f);
    const auto r2 = r * r;
    auto p = Float4::broadcast(-2.5052108e-8f);
    p = p * r2 + Float4::broadcast(2.7557319e-6f);
    p = p * r2 - Float4::broadcast(1.9841270e-4f);
    p = p * r2 + Float4::broadcast(8.3333333e-3f);
    p = p * r2 - Float4::broadcast(1.6666667e-1f);
    return k.flipSignWhereOdd(r + r * r2 * p);
}

} // namespace halcyra
