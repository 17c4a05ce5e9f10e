/*
 * Checks how a stream of wet samples and shimmer levels is reduced to one RMS entry per 10 ms
 * window. Samples go into a MeterAccumulator, which at each window's end writes to the rings of
 * the Meters it was given and raises writeCount; the tests read the result there. Every test calls
 * prepare before feeding, because the window length comes from the sample rate.
 */
#include "product/Meters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

class MeterAccumulatorTest : public ::testing::Test
{
protected:
    // The right channel is the left inverted, so an entry equal to wet shows that the channels are
    // combined by power: a plain sum would cancel to 0.
    void feed(int samples, float wet = 0.5f, double shimmer = 0.0)
    {
        for (int i = 0; i < samples; ++i)
            accumulator.add(wet, -wet, shimmer);
    }

    // Declared before the accumulator that refers to it, so it is built first and destroyed last.
    halcyra::Meters meters;
    halcyra::MeterAccumulator accumulator { meters };
};

TEST_F(MeterAccumulatorTest, WritesOneEntryPerTenMilliseconds)
{
    // The length is a hundredth of the rate but at least one sample: 40 Hz would give 0.4 and gets
    // 1.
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
    // 32 + 448 = 480, so the second window closes exactly on the last sample.
    feed(448);
    EXPECT_EQ(meters.writeCount.load(), 2);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.5f);
}

TEST_F(MeterAccumulatorTest, FullScaleSineReadsAsItsRms)
{
    accumulator.prepare(48000.0);
    for (int i = 0; i < 4800; ++i)
    {
        // 1 kHz at 48 kHz has 48 samples per period, so a window holds ten whole periods and reads
        // 1/√2 whatever its place.
        const auto x = static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
        // Shimmer comes in as a power and is stored as its root: 0.25 reads 0.5.
        accumulator.add(x, x, 0.25);
    }
    ASSERT_EQ(meters.writeCount.load(), 10);
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_NEAR(meters.wetHistory[static_cast<size_t>(k)].load(), 0.7071f, 1.0e-3f);
        EXPECT_FLOAT_EQ(meters.shimmerHistory[static_cast<size_t>(k)].load(), 0.5f);
    }
}

TEST(MeterAccumulator, BlocksWriteTheWindowsOfOneSampleAtATime)
{
    // Blocks shorter than a window, crossing window ends, and longer than a window.
    std::vector<float> left(4000), right(4000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
        right[i] = 0.3f * static_cast<float>(std::cos(0.037 * static_cast<double>(i)));
    }
    for (const auto block : { 1, 100, 479, 480, 481, 1300 })
    {
        SCOPED_TRACE(block);
        halcyra::Meters bySample, byBlock;
        halcyra::MeterAccumulator one { bySample }, many { byBlock };
        one.prepare(48000.0);
        many.prepare(48000.0);
        for (int from = 0; from < static_cast<int>(left.size()); from += block)
        {
            const auto count = std::min(block, static_cast<int>(left.size()) - from);
            // addBlock takes one shimmer value per block, so the per-sample side holds it too.
            // With blocks of 1300, window 2 mixes 340 samples at 0 with 140 at 1.3.
            const auto shimmer = 0.001 * from;
            for (int i = from; i < from + count; ++i)
                one.add(left[static_cast<size_t>(i)], right[static_cast<size_t>(i)], shimmer);
            many.addBlock(left.data() + from, right.data() + from, count, shimmer);
        }
        // Must hold before the loop, which uses this count to index both rings.
        ASSERT_EQ(byBlock.writeCount.load(), bySample.writeCount.load());
        EXPECT_EQ(many.getCounter(), one.getCounter());
        for (size_t k = 0; k < static_cast<size_t>(bySample.writeCount.load()); ++k)
        {
            // The same sums, added in another order.
            EXPECT_FLOAT_EQ(byBlock.wetHistory[k].load(), bySample.wetHistory[k].load()) << k;
            EXPECT_FLOAT_EQ(byBlock.shimmerHistory[k].load(), bySample.shimmerHistory[k].load()) << k;
        }
    }
}

TEST_F(MeterAccumulatorTest, RingsWrapAfter6144Windows)
{
    accumulator.prepare(100.0); // one sample per window
    feed(halcyra::Meters::historyLength, 0.25f);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.25f);

    feed(1, 0.75f); // window 6144 lands on index 0
    // writeCount itself does not wrap; only the ring index does.
    EXPECT_EQ(meters.writeCount.load(), halcyra::Meters::historyLength + 1);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.75f);
    EXPECT_FLOAT_EQ(meters.wetHistory[1].load(), 0.25f);
}

TEST_F(MeterAccumulatorTest, PreparationRestartsTheWindowButKeepsTheHistory)
{
    accumulator.prepare(48000.0);
    // 480 samples fill one window; the 220 left over are dropped by the second prepare.
    feed(700);
    accumulator.prepare(48000.0);
    EXPECT_EQ(accumulator.getCounter(), 0);
    EXPECT_EQ(meters.writeCount.load(), 1);
    EXPECT_FLOAT_EQ(meters.wetHistory[0].load(), 0.5f);
}

} // namespace
