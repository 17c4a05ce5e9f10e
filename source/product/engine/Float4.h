// Four floats processed together: SSE2 where the compiler targets it (every x86-64 processor has
// it), plain arrays in a build with HALCYRA_PLAIN_LANES (the path of processors without it, built
// and tested as its own engine library). Both give the same bits: the plain form does, lane by
// lane, what the instruction does. The interface is the one every lane type has (Lanes.h).
#pragma once

#include <cstdint>

#if defined(__SSE2__) && !defined(HALCYRA_PLAIN_LANES)
#define HALCYRA_SSE2 1
#include <emmintrin.h>
#else
#define HALCYRA_SSE2 0
#include <utility>
#endif

#include <cstring>

namespace halcyra
{

struct Int4;

// The sign bit of a float set from another's, or flipped, as the vector instructions do it (a
// value that is not a number included): the plain lanes' forms.
inline float withSign(float x, float sign)
{
    uint32_t bits, signBits;
    std::memcpy(&bits, &x, sizeof(bits));
    std::memcpy(&signBits, &sign, sizeof(signBits));
    bits = (bits & 0x7fffffffu) | (signBits & 0x80000000u);
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

inline float flippedSign(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    bits ^= 0x80000000u;
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

#if HALCYRA_SSE2

struct Float4
{
    using Int = Int4;
    static constexpr int width = 4;
    __m128 v;

    static Float4 load(const float* p) { return { _mm_loadu_ps(p) }; }
    static Float4 broadcast(float x) { return { _mm_set1_ps(x) }; }
    static Float4 of(float a, float b, float c, float d) { return { _mm_setr_ps(a, b, c, d) }; }
    // even, odd, even, odd.
    static Float4 alternating(float even, float odd) { return of(even, odd, even, odd); }
    void store(float* p) const { _mm_storeu_ps(p, v); }

    friend Float4 operator+(Float4 a, Float4 b) { return { _mm_add_ps(a.v, b.v) }; }
    friend Float4 operator-(Float4 a, Float4 b) { return { _mm_sub_ps(a.v, b.v) }; }
    friend Float4 operator*(Float4 a, Float4 b) { return { _mm_mul_ps(a.v, b.v) }; }
    friend Float4 operator/(Float4 a, Float4 b) { return { _mm_div_ps(a.v, b.v) }; }

    Float4 magnitude() const { return { _mm_andnot_ps(_mm_set1_ps(-0.0f), v) }; }
    // The magnitude of this lane with the sign of `sign` (std::copysign).
    Float4 withSignOf(Float4 sign) const
    {
        const auto signBit = _mm_set1_ps(-0.0f);
        return { _mm_or_ps(_mm_andnot_ps(signBit, v), _mm_and_ps(signBit, sign.v)) };
    }
    // Lane-wise a > b ? a : b, and a < b ? a : b (b where either is not a number).
    static Float4 max(Float4 a, Float4 b) { return { _mm_max_ps(a.v, b.v) }; }
    static Float4 min(Float4 a, Float4 b) { return { _mm_min_ps(a.v, b.v) }; }

    // Lane-wise a > b ? whenTrue : whenFalse, and a < b ? whenTrue : whenFalse.
    static Float4 selectGreater(Float4 a, Float4 b, Float4 whenTrue, Float4 whenFalse)
    {
        return select(_mm_cmpgt_ps(a.v, b.v), whenTrue, whenFalse);
    }
    static Float4 selectLess(Float4 a, Float4 b, Float4 whenTrue, Float4 whenFalse)
    {
        return select(_mm_cmplt_ps(a.v, b.v), whenTrue, whenFalse);
    }

    // True when any lane's magnitude exceeds `limit`.
    bool anyMagnitudeAbove(float limit) const
    {
        return _mm_movemask_ps(_mm_cmpgt_ps(magnitude().v, _mm_set1_ps(limit))) != 0;
    }
    // True when, in any lane, `before` differs from `after` and a > b.
    static bool anyMovedAndGreater(Float4 before, Float4 after, Float4 a, Float4 b)
    {
        return _mm_movemask_ps(_mm_and_ps(_mm_cmpneq_ps(before.v, after.v), _mm_cmpgt_ps(a.v, b.v))) != 0;
    }

    // Rows become columns: a 4 x 4 block turned over its diagonal.
    static void transpose(Float4& a, Float4& b, Float4& c, Float4& d) { _MM_TRANSPOSE4_PS(a.v, b.v, c.v, d.v); }

    // Pairs of lanes: lanes 0 and 1 of `low` then 0 and 1 of `high`; lanes 0 and 1 of `low` then 2
    // and 3 of `high`.
    static Float4 lowPairs(Float4 low, Float4 high) { return { _mm_movelh_ps(low.v, high.v) }; }
    static Float4 halves(Float4 low, Float4 high) { return { _mm_shuffle_ps(low.v, high.v, _MM_SHUFFLE(3, 2, 1, 0)) }; }

private:
    static Float4 select(__m128 mask, Float4 whenTrue, Float4 whenFalse)
    {
        return { _mm_or_ps(_mm_and_ps(mask, whenTrue.v), _mm_andnot_ps(mask, whenFalse.v)) };
    }
};

struct Int4
{
    __m128i v;

    static Int4 broadcast(int x) { return { _mm_set1_epi32(x) }; }
    static Int4 of(int a, int b, int c, int d) { return { _mm_setr_epi32(a, b, c, d) }; }
    static Int4 ramp() { return of(0, 1, 2, 3); }
    static Int4 load(const int32_t* p) { return { _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)) }; }
    void store(int32_t* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

    // floor(x) per lane, exact for |x| below 2^31.
    static Int4 floorOf(Float4 x)
    {
        // Conversion truncates towards zero, which is one too high for negative fractions: -2.5
        // gives -2, and since -2.5 < -2 the mask adds -1, making -3. Whole numbers compare equal
        // and stay as they are.
        const auto truncated = _mm_cvttps_epi32(x.v);
        const auto below = _mm_castps_si128(_mm_cmplt_ps(x.v, _mm_cvtepi32_ps(truncated)));
        return { _mm_add_epi32(truncated, below) }; // a true lane is -1
    }

    Float4 toFloat() const { return { _mm_cvtepi32_ps(v) }; }
    // The lanes' bits read as floats.
    Float4 bitsAsFloat() const { return { _mm_castsi128_ps(v) }; }

    // memory[index] per lane.
    Float4 gather(const float* memory) const
    {
        // SSE2 has no gather instruction, so the indices pass through an aligned array. Nothing is
        // bounds-checked: each lane must already be a valid index into memory.
        alignas(16) int32_t index[4];
        store(index);
        return Float4::of(memory[index[0]], memory[index[1]], memory[index[2]], memory[index[3]]);
    }

    friend Int4 operator+(Int4 a, Int4 b) { return { _mm_add_epi32(a.v, b.v) }; }
    friend Int4 operator-(Int4 a, Int4 b) { return { _mm_sub_epi32(a.v, b.v) }; }
    friend Int4 operator&(Int4 a, Int4 b) { return { _mm_and_si128(a.v, b.v) }; }
    Int4 shiftedLeft(int bits) const { return { _mm_slli_epi32(v, bits) }; }
    // A slot of a ring of `length` from -length up (below 0: one length on), or from below twice
    // the length (at or past it: one length back).
    Int4 wrappedBelow(Int4 length) const { return { _mm_add_epi32(v, _mm_and_si128(length.v, _mm_srai_epi32(v, 31))) }; }
    Int4 wrappedAbove(Int4 length) const { return { _mm_sub_epi32(v, _mm_andnot_si128(_mm_cmpgt_epi32(length.v, v), length.v)) }; }
    // Lane-wise sign flip of x where this lane is odd.
    Float4 flipSignWhereOdd(Float4 x) const
    {
        const auto sign = _mm_slli_epi32(_mm_and_si128(v, _mm_set1_epi32(1)), 31);
        return { _mm_xor_ps(x.v, _mm_castsi128_ps(sign)) };
    }
};

#else

struct Float4
{
    using Int = Int4;
    static constexpr int width = 4;
    float v[4];

    static Float4 load(const float* p) { return { { p[0], p[1], p[2], p[3] } }; }
    static Float4 broadcast(float x) { return { { x, x, x, x } }; }
    static Float4 of(float a, float b, float c, float d) { return { { a, b, c, d } }; }
    static Float4 alternating(float even, float odd) { return of(even, odd, even, odd); }
    void store(float* p) const { std::memcpy(p, v, sizeof(v)); }

    template <typename Op>
    static Float4 each(Float4 a, Float4 b, Op op)
    {
        return { { op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3]) } };
    }
    friend Float4 operator+(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x + y; }); }
    friend Float4 operator-(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x - y; }); }
    friend Float4 operator*(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x * y; }); }
    friend Float4 operator/(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x / y; }); }

    // The sign bit cleared, or taken from `sign`, as the instructions do (not a number included).
    Float4 magnitude() const { return each(*this, *this, [](float x, float) { return withSign(x, 0.0f); }); }
    Float4 withSignOf(Float4 sign) const { return each(*this, sign, [](float x, float s) { return withSign(x, s); }); }
    static Float4 max(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x > y ? x : y; }); }
    static Float4 min(Float4 a, Float4 b) { return each(a, b, [](float x, float y) { return x < y ? x : y; }); }

    static Float4 selectGreater(Float4 a, Float4 b, Float4 whenTrue, Float4 whenFalse)
    {
        Float4 result;
        for (int i = 0; i < 4; ++i)
            result.v[i] = a.v[i] > b.v[i] ? whenTrue.v[i] : whenFalse.v[i];
        return result;
    }
    static Float4 selectLess(Float4 a, Float4 b, Float4 whenTrue, Float4 whenFalse)
    {
        Float4 result;
        for (int i = 0; i < 4; ++i)
            result.v[i] = a.v[i] < b.v[i] ? whenTrue.v[i] : whenFalse.v[i];
        return result;
    }

    bool anyMagnitudeAbove(float limit) const
    {
        const auto m = magnitude();
        return m.v[0] > limit || m.v[1] > limit || m.v[2] > limit || m.v[3] > limit;
    }
    static bool anyMovedAndGreater(Float4 before, Float4 after, Float4 a, Float4 b)
    {
        auto any = false;
        for (int i = 0; i < 4; ++i)
            any = any || (before.v[i] != after.v[i] && a.v[i] > b.v[i]);
        return any;
    }

    static Float4 lowPairs(Float4 low, Float4 high) { return of(low.v[0], low.v[1], high.v[0], high.v[1]); }
    static Float4 halves(Float4 low, Float4 high) { return of(low.v[0], low.v[1], high.v[2], high.v[3]); }

    static void transpose(Float4& a, Float4& b, Float4& c, Float4& d)
    {
        Float4* rows[4] = { &a, &b, &c, &d };
        // Starting k at i + 1 swaps each off-diagonal pair once; a full loop would swap every pair
        // back again.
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
    static Int4 ramp() { return of(0, 1, 2, 3); }
    static Int4 load(const int32_t* p) { return { { p[0], p[1], p[2], p[3] } }; }
    void store(int32_t* p) const { std::memcpy(p, v, sizeof(v)); }

    static Int4 floorOf(Float4 x)
    {
        Int4 result;
        for (int i = 0; i < 4; ++i)
        {
            // The cast truncates towards zero and is undefined outside the int32_t range, so the
            // caller must keep x within it.
            const auto truncated = static_cast<int32_t>(x.v[i]);
            result.v[i] = truncated - static_cast<int32_t>(x.v[i] < static_cast<float>(truncated));
        }
        return result;
    }

    Float4 toFloat() const
    {
        return { { static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]) } };
    }
    Float4 bitsAsFloat() const
    {
        Float4 result;
        std::memcpy(result.v, v, sizeof(v));
        return result;
    }

    Float4 gather(const float* memory) const { return Float4::of(memory[v[0]], memory[v[1]], memory[v[2]], memory[v[3]]); }

    template <typename Op>
    static Int4 each(Int4 a, Int4 b, Op op)
    {
        return { { op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3]) } };
    }
    friend Int4 operator+(Int4 a, Int4 b) { return each(a, b, [](int32_t x, int32_t y) { return x + y; }); }
    friend Int4 operator-(Int4 a, Int4 b) { return each(a, b, [](int32_t x, int32_t y) { return x - y; }); }
    friend Int4 operator&(Int4 a, Int4 b) { return each(a, b, [](int32_t x, int32_t y) { return x & y; }); }
    Int4 shiftedLeft(int bits) const
    {
        return each(*this, *this, [bits](int32_t x, int32_t) { return static_cast<int32_t>(static_cast<uint32_t>(x) << bits); });
    }
    Int4 wrappedBelow(Int4 length) const { return each(*this, length, [](int32_t x, int32_t n) { return x < 0 ? x + n : x; }); }
    Int4 wrappedAbove(Int4 length) const { return each(*this, length, [](int32_t x, int32_t n) { return x >= n ? x - n : x; }); }
    Float4 flipSignWhereOdd(Float4 x) const
    {
        Float4 result;
        for (int i = 0; i < 4; ++i)
            result.v[i] = (v[i] & 1) != 0 ? flippedSign(x.v[i]) : x.v[i];
        return result;
    }
};

#endif

} // namespace halcyra
