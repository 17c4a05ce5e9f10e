// The engine's eight-lane functions give the bits of the one-lane functions they stand for, on
// every branch of those: the engine's wide and narrow paths then give the same samples.
#include "product/engine/EngineMath.h"
#include "product/engine/Float8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    return bits;
}

#if HALCYRA_HAS_WIDE
HALCYRA_WIDE void tanhInEights(const std::vector<float>& in, std::vector<float>& out)
{
    for (size_t i = 0; i + 8 <= in.size(); i += 8)
        halcyra::tanh8(halcyra::Float8::load(in.data() + i)).store(out.data() + i);
}
#endif

TEST(EngineMath, EightLaneTanhGivesTheBitsOfFastTanh)
{
    if (!halcyra::hasWideVectors())
        GTEST_SKIP() << "this processor has no AVX2";
#if HALCYRA_HAS_WIDE
    // Both signs: zero, the polynomial below 1/16, the exponential up to 9, the limit beyond,
    // each edge from both sides, and a dense sweep.
    std::vector<float> in;
    for (const auto edge : { 0.0f, 0.0625f, 9.0f, 1.0e-30f, 1.0e30f })
        for (const auto x : { edge, std::nextafter(edge, 0.0f), std::nextafter(edge, 100.0f) })
            in.insert(in.end(), { x, -x });
    for (float x = -12.0f; x < 12.0f; x += 0.000731f)
        in.push_back(x);
    for (float x = 1.0e-6f; x < 0.1f; x *= 1.001f)
        in.insert(in.end(), { x, -x });
    in.resize((in.size() + 7) & ~size_t(7), 0.5f);

    std::vector<float> out(in.size());
    tanhInEights(in, out);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(bitsOf(out[i]), bitsOf(halcyra::fastTanh(in[i]))) << "tanh(" << in[i] << ")";
#endif
}

} // namespace
