// Each lane function of the engine, at one, four and (where the processor has AVX2) eight lanes,
// gives the bits of its scalar form over dense ranges and on every branch edge: the engine's paths
// then give the same samples. The scalar forms here are the functions as first written, one
// sample at a time with their branches.
#include "product/engine/Lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using namespace halcyra;

uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits;
}

float scalarSin(float x)
{
    const auto k = static_cast<int>(x * 0.318309886183791f + 8.5f) - 8;
    const auto kf = static_cast<float>(k);
    const auto r = (x - kf * 3.140625f) - kf * 9.67653589793e-4f;
    const auto r2 = r * r;
    auto p = -2.5052108e-8f;
    p = p * r2 + 2.7557319e-6f;
    p = p * r2 - 1.9841270e-4f;
    p = p * r2 + 8.3333333e-3f;
    p = p * r2 - 1.6666667e-1f;
    const auto s = r + r * r2 * p;
    return (k & 1) != 0 ? -s : s;
}

float scalarExpNegative(float x)
{
    const auto n = static_cast<int>(std::floor(x * 1.44269504f + 0.5f));
    const auto nf = static_cast<float>(n);
    const auto r = (x - nf * 0.693359375f) + nf * 2.12194440e-4f;
    auto p = 1.9841270e-4f;
    for (const auto c : { 1.3888889e-3f, 8.3333333e-3f, 4.1666667e-2f, 1.6666667e-1f, 0.5f, 1.0f, 1.0f })
        p = p * r + c;
    const auto bits = static_cast<uint32_t>(n + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return p * scale;
}

float scalarTanh(float x)
{
    const auto magnitude = std::abs(x);
    if (magnitude < 0.0625f)
    {
        const auto x2 = x * x;
        return x + x * x2 * (-0.333333333f + x2 * (0.133333333f - x2 * 0.0539682540f));
    }
    if (magnitude > 9.0f)
        return std::copysign(1.0f, x);
    if (x != x)
        return x;
    const auto e = scalarExpNegative(-2.0f * magnitude);
    return std::copysign((1.0f - e) / (1.0f + e), x);
}

// A ring of 64 floats read at position p.
constexpr int ringMask = 63;

float scalarRead(const float* ring, float p)
{
    const auto i = static_cast<int>(std::floor(p));
    const auto a = ring[i & ringMask], b = ring[(i + 1) & ringMask];
    return a + (b - a) * (p - static_cast<float>(i));
}

// The first 61 of them as a ring of any length, read `delay` behind its newest slot: the
// position counted on a ring of 64 (as the lines count them), the slot mapped to the 61.
constexpr int ringLength = 61;
int countedNewest(size_t i) // consecutive within each group of eight, wrapping at 64
{
    return static_cast<int>((i / 8 * 13 + i % 8) & ringMask);
}
int storedNewest(size_t i) // the same, wrapping at 61 elsewhere
{
    return static_cast<int>((i / 8 * 17 + i % 8) % ringLength);
}
float scalarWrappedRead(const float* ring, size_t i, float delay)
{
    const auto p = static_cast<float>(countedNewest(i)) - delay;
    const auto index = static_cast<int>(std::floor(p));
    auto slot = storedNewest(i) - (countedNewest(i) - index);
    slot = slot < 0 ? slot + ringLength : slot;
    const auto next = slot + 1 == ringLength ? 0 : slot + 1;
    return ring[slot] + (ring[next] - ring[slot]) * (p - static_cast<float>(index));
}

enum class Function
{
    sine,
    expNegative,
    tanh,
    read,
    consecutiveRead, // readConsecutive: eight lanes read nearby slots with loads, not gathers
    spreadRead       // the same for reads moving up to four slots a sample
};

const float* testRing()
{
    static const auto ring = [] {
        std::vector<float> values(ringMask + 1);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = std::sin(static_cast<float>(i) * 0.7f) * 3.0f;
        return values;
    }();
    return ring.data();
}

template <typename F>
F spreadRead(const float* ring, F p)
{
    return lanes::readInterpolated(ring, F::Int::broadcast(ringMask), p);
}
#if HALCYRA_HAS_WIDE
HALCYRA_WIDE_INLINE Float8 spreadRead(const float* ring, Float8 p)
{
    return lanes::readInterpolatedSpread(ring, ringMask, p);
}
#endif

template <typename F>
F consecutiveRead(const int32_t* counted, const int32_t* stored, F delay)
{
    using I = typename F::Int;
    const auto newest = I::load(counted);
    return lanes::readConsecutive(testRing(), ringLength, newest.toFloat() - delay, lanes::ringShift(newest, I::load(stored)));
}

template <typename F>
void evaluate(Function function, const std::vector<float>& in, std::vector<float>& out)
{
    std::vector<int32_t> counted(in.size()), stored(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        counted[i] = countedNewest(i);
        stored[i] = storedNewest(i);
    }
    for (size_t i = 0; i + F::width <= in.size(); i += F::width)
    {
        const auto x = F::load(in.data() + i);
        const auto y = function == Function::sine          ? lanes::sin(x)
                       : function == Function::expNegative ? lanes::expNegative(x)
                       : function == Function::tanh        ? lanes::tanh(x)
                       : function == Function::read        ? lanes::readInterpolated(testRing(), F::Int::broadcast(ringMask), x)
                       : function == Function::consecutiveRead ? consecutiveRead<F>(counted.data() + i, stored.data() + i, x)
                                                               : spreadRead(testRing(), x);
        y.store(out.data() + i);
    }
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void evaluateWide(Function function, const std::vector<float>& in, std::vector<float>& out)
{
    evaluate<Float8>(function, in, out);
}
#endif

// Each edge from both sides, and both signs where the function takes them.
void addEdges(std::vector<float>& in, std::initializer_list<float> edges, bool bothSigns)
{
    for (const auto edge : edges)
        for (const auto x : { edge, std::nextafter(edge, -1.0e30f), std::nextafter(edge, 1.0e30f) })
        {
            in.push_back(x);
            if (bothSigns)
                in.push_back(-x);
        }
}

std::vector<float> inputsFor(Function function)
{
    std::vector<float> in;
    constexpr auto pi = 3.14159265358979f;
    switch (function)
    {
    case Function::sine: // the engine's phases: [-2π, 4π]; each quadrant's edge
        for (int k = -4; k <= 8; ++k)
            addEdges(in, { static_cast<float>(k) * pi / 2.0f }, false);
        for (float x = -2.0f * pi; x < 4.0f * pi; x += 0.0001373f)
            in.push_back(x);
        break;
    case Function::expNegative: // [-80, 0]; the reduction's edges at odd multiples of ln 2 / 2
        for (int k = 0; k < 230; k += 1)
            addEdges(in, { -0.34657359f * static_cast<float>(k) }, false);
        for (float x = -80.0f; x < 0.0f; x += 0.000917f)
            in.push_back(x);
        break;
    case Function::tanh: // the polynomial below 1/16, the exponential up to 9, the limit beyond
        addEdges(in, { 0.0f, 0.0625f, 9.0f, 1.0e-30f, 1.0e30f }, true);
        in.insert(in.end(), { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() });
        for (float x = -12.0f; x < 12.0f; x += 0.000731f)
            in.push_back(x);
        for (float x = 1.0e-6f; x < 0.1f; x *= 1.001f)
            in.insert(in.end(), { x, -x });
        break;
    case Function::read: // across the ring's end, negative positions, whole and fractional
        for (int k = -130; k <= 130; ++k)
            addEdges(in, { static_cast<float>(k) }, false);
        for (float x = -200.0f; x < 200.0f; x += 0.00377f)
            in.push_back(x);
        break;
    case Function::consecutiveRead:
        // Groups of eight delays of a line read at consecutive samples (each group's newest slots
        // run on by one, across the ends of both rings), from every start, their
        // delays moving as the modulation and the glides move them and faster (within reach of
        // the loads and beyond it), whole delays and 0 among them.
        for (const auto drift : { 0.0f, 0.013f, -0.013f, 0.5f, -0.5f, 1.0f, -1.2f, 1.9f, 3.0f })
            for (float start = 0.0f; start < 52.0f; start += 0.731f)
                for (int k = 0; k < 8; ++k)
                    in.push_back(std::clamp(start + drift * static_cast<float>(k), 0.0f, 59.5f));
        for (int d = 0; d < 60; ++d)
            in.push_back(static_cast<float>(d));
        break;
    case Function::spreadRead:
        // Groups of eight positions of a line read at consecutive samples, at every start on the
        // ring and across its end, moving at the rates pitch shifters move (within reach of the
        // loads and beyond it, forwards and backwards).
        for (const auto rate : { 0.0f, 0.013f, 0.5f, 0.9973f, 1.0f, 1.0211f, 1.9f, 2.0f, 2.43f, 2.9966f, 3.9f, 4.0f,
                                 4.6f, -0.8f, -2.0f })
            for (float start = -70.0f; start < 140.0f; start += 0.731f)
                for (int k = 0; k < 8; ++k)
                    in.push_back(start + rate * static_cast<float>(k));
        for (int k = 0; k < 8; ++k) // a lane before lane 0's slot
            in.push_back(k == 5 ? 3.5f : 10.25f + static_cast<float>(k));
        break;
    }
    in.resize((in.size() + 7) & ~size_t(7), 0.5f);
    return in;
}

float scalarForm(Function function, float x, size_t i)
{
    switch (function)
    {
    case Function::sine: return scalarSin(x);
    case Function::expNegative: return scalarExpNegative(x);
    case Function::tanh: return scalarTanh(x);
    case Function::read:
    case Function::spreadRead: return scalarRead(testRing(), x);
    case Function::consecutiveRead: return scalarWrappedRead(testRing(), i, x);
    }
    return 0.0f;
}

TEST(Lanes, EveryWidthGivesTheBitsOfTheScalarForm)
{
    const struct
    {
        Function function;
        const char* name;
    } functions[] = { { Function::sine, "sin" }, { Function::expNegative, "expNegative" }, { Function::tanh, "tanh" },
                      { Function::read, "readInterpolated" }, { Function::consecutiveRead, "readConsecutive" },
                      { Function::spreadRead, "readInterpolatedSpread" } };
    for (const auto& f : functions)
    {
        const auto in = inputsFor(f.function);
        struct Width
        {
            const char* name;
            void (*run)(Function, const std::vector<float>&, std::vector<float>&);
        };
        std::vector<Width> widths { { "one lane", evaluate<Float1> }, { "four lanes", evaluate<Float4> } };
#if HALCYRA_HAS_WIDE
        if (hasWideVectors())
            widths.push_back({ "eight lanes", evaluateWide });
#endif
        for (const auto& width : widths)
        {
            std::vector<float> out(in.size());
            width.run(f.function, in, out);
            for (size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(bitsOf(out[i]), bitsOf(scalarForm(f.function, in[i], i)))
                    << f.name << "(" << in[i] << ") on " << width.name;
        }
    }
}

TEST(Lanes, TheLaneFunctionsAreAccurate)
{
    double worstSin = 0.0, worstExp = 0.0, worstTanh = 0.0;
    for (float x = 0.0f; x < 6.3f; x += 0.001f)
        worstSin = std::max(worstSin, std::abs(static_cast<double>(lanes::sin(Float1 { x }).v) - std::sin(static_cast<double>(x))));
    for (float x = -80.0f; x < 0.0f; x += 0.01f)
        worstExp = std::max(worstExp, std::abs(lanes::expNegative(Float1 { x }).v / std::exp(static_cast<double>(x)) - 1.0));
    for (float x = -10.0f; x < 10.0f; x += 0.001f)
        worstTanh = std::max(worstTanh, std::abs(static_cast<double>(lanes::tanh(Float1 { x }).v) - std::tanh(static_cast<double>(x))));
    EXPECT_LT(worstSin, 1.0e-6);
    EXPECT_LT(worstExp, 1.0e-6);
    EXPECT_LT(worstTanh, 1.0e-6);
}

} // namespace
