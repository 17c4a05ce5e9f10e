#include "product/Meters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{

class MeterAccumulatorTest : public ::testing::Test
{
protected:
    void feed(int samples, float wet = 0.5f, double shimmer = 0.0)
    {
        for (int i = 0; i < samples; ++i)
            accumulator.add(wet, -wet, shimmer);
    }

    halcyra::Meters meters;
    halcyra::MeterAccumulator accumulator { meters };
};

TEST_F(MeterAccumulatorTest, WritesOneEntryPerTenMilliseconds)
{
    const std::pair<double, int> windows[] = { { 48000.0, 480 }, { 44100.0, 441 }, { 96000.0, 960 }, { 40.0, 1 }, { 8000.0, 80 } };
    for (const auto& [rate, length] : windows)
    {
        accumulator.prepare(rate);
        EXPECT_EQ(accumulator.getWindowLength(), length) << rate;
    }

    accumulator.prepare(48000.0);
    feed(512);
    EXPECT_EQ(meters.writeCount.load(), 1);
    EXPECT_EQ(accumulator.getCounter(), 32); // the rest of the block opens the next window
    feed(448);
    EXPECT_EQ(meters.writeCount.load(), 2);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.5f);
}

TEST_F(MeterAccumulatorTest, FullScaleSineReadsAsItsRms)
{
    accumulator.prepare(48000.0);
    for (int i = 0; i < 4800; ++i)
    {
        const auto x = static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
        accumulator.add(x, x, 0.25);
    }
    ASSERT_EQ(meters.writeCount.load(), 10);
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_NEAR(meters.wetHistory[static_cast<size_t>(k)].load(), 0.7071f, 1.0e-3f);
        EXPECT_FLOAT_EQ(meters.shimmerHistory[static_cast<size_t>(k)].load(), 0.5f);
    }
}

TEST_F(MeterAccumulatorTest, RingsWrapAfter6144Windows)
{
    accumulator.prepare(100.0); // one sample per window
    feed(halcyra::Meters::historyLength, 0.25f);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.25f);

    feed(1, 0.75f); // window 6144 lands on index 0
    EXPECT_EQ(meters.writeCount.load(), halcyra::Meters::historyLength + 1);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.75f);
    EXPECT_FLOAT_EQ(meters.wetHistory[1].load(), 0.25f);
}

TEST_F(MeterAccumulatorTest, PreparationRestartsTheWindowButKeepsTheHistory)
{
    accumulator.prepare(48000.0);
    feed(700);
    accumulator.prepare(48000.0);
    EXPECT_EQ(accumulator.getCounter(), 0);
    EXPECT_EQ(meters.writeCount.load(), 1);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.5f);
}

} // namespace
