/*
 * Runs the clock that times Vary's cycles block by block and checks when cycles begin, how the
 * glide to a new offset progresses and which range the random draws cover. The clock writes its
 * offsets into an array owned by the fixture, while the modulator supplies ranges and rate and
 * reports the live offset. Each test that advances the clock first restarts it with a sample rate.
 */
#include "framework/processor/VaryClock.h"
#include "framework/processor/VaryRates.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

constexpr int level = 0, tone = 4;
// Positions in the rate table: 10 lasts one quarter note, 13 lasts four.
constexpr int rateQuarter = 10, rateWhole = 13;

class VaryClockTest : public ::testing::Test
{
protected:
    // Only "level" gets a range, which leaves "tone" to show that a parameter without one stays at
    // offset 0.
    VaryClockTest() { vary.setRange(level, 0.5f); }

    // Block start positions (in samples) at which a new cycle began.
    std::vector<double> cycleStarts(int blocks, int blockSize, double tempo, bool playing)
    {
        std::vector<double> starts;
        for (int i = 0; i < blocks; ++i)
        {
            const auto start = static_cast<double>(i) * blockSize;
            // Seconds times beats per second: block 1 at 120 bpm starts at 512 / 48000 * 2 =
            // 0.0213 quarter notes. The 48000 must match the rate given to restart.
            const auto ppq = start / 48000.0 * tempo / 60.0;
            const auto before = clock.getCycleIndex();
            clock.advance(tempo, playing, ppq, blockSize);
            // A restart sets the index to -1, so the first block already counts as the start of
            // cycle 0.
            if (clock.getCycleIndex() != before)
                starts.push_back(start);
        }
        return starts;
    }

    test::TestProcessor processor;
    ambient::VaryModulator& vary = processor.getVaryModulator();
    std::array<float, ambient::VaryModulator::maxEntries> offsets {};
    uint32_t randomState = 0x12345678u;
    ambient::VaryClock clock { vary, offsets.data(), randomState };
};

TEST(VaryRates, TableHoldsSeventeenMusicalLengths)
{
    const auto& rates = ambient::varyRates();
    EXPECT_STREQ(rates[0].name, "1/64");
    EXPECT_STREQ(rates[13].name, "1/1");
    EXPECT_EQ(rates[13].beats, 4.0);
    EXPECT_STREQ(rates[16].name, "8 bar");
    EXPECT_EQ(rates[16].beats, 32.0);
    EXPECT_DOUBLE_EQ(rates[9].beats, 2.0 / 3.0);
}

TEST_F(VaryClockTest, StoppedTransportCountsCyclesFromItsOwnSamples)
{
    vary.setRateIndex(rateQuarter); // a quarter note at 120 bpm: 24000 samples at 48 kHz
    clock.restart(48000.0);

    const auto starts = cycleStarts(300, 512, 120.0, false);
    ASSERT_GE(starts.size(), 6u);
    for (size_t m = 0; m < starts.size(); ++m)
    {
        const auto boundary = 24000.0 * static_cast<double>(m);
        EXPECT_GE(starts[m], boundary);
        // The block before must start ahead of the boundary. For cycle 1, 24000 / 512 = 46.9, so
        // block 47 starts it at 24064, and 23552 is still below 24000.
        EXPECT_LT(starts[m] - 512.0, boundary) << "cycle " << m << " started late";
    }
    EXPECT_EQ(clock.getSamplePosition(), 300.0 * 512.0);
}

TEST_F(VaryClockTest, PlayingTransportFollowsTheSongPosition)
{
    vary.setRateIndex(rateWhole);
    clock.restart(48000.0);

    // 512-sample blocks at 120 bpm do not land on bar lines: a cycle starts with the first
    // block at or after quarter notes 0, 4, 8, 12 and 16.
    const auto starts = cycleStarts(800, 512, 120.0, true);
    // 800 blocks are 409600 samples, and a bar is 96000, so the last boundary reached is 4 * 96000
    // = 384000.
    ASSERT_EQ(starts.size(), 5u);
    for (size_t m = 0; m < starts.size(); ++m)
    {
        const auto boundary = 4.0 * static_cast<double>(m) * 24000.0;
        EXPECT_GE(starts[m], boundary);
        EXPECT_LT(starts[m] - 512.0, boundary);
    }
}

TEST_F(VaryClockTest, GlidesInThirtyMillisecondsOfWholeBlocks)
{
    clock.restart(48000.0);
    std::vector<float> glides;
    for (int i = 0; i < 4; ++i)
    {
        clock.advance(120.0, false, 0.0, 512);
        glides.push_back(clock.getGlide());
    }

    // 1440 samples of glide: 512, 1024, then complete in the third block.
    EXPECT_NEAR(glides[0], 512.0f / 1440.0f, 1.0e-6f);
    EXPECT_NEAR(glides[1], 1024.0f / 1440.0f, 1.0e-6f);
    EXPECT_EQ(glides[2], 1.0f);
    EXPECT_EQ(glides[3], 1.0f);

    const auto target = offsets[level];
    EXPECT_NE(target, 0.0f);
    EXPECT_GE(target, -1.0f);
    EXPECT_LT(target, 1.0f);
    EXPECT_EQ(offsets[tone], 0.0f); // no range, no offset
    EXPECT_EQ(vary.getLiveOffset(level), target);
}

TEST_F(VaryClockTest, RestartFallsBackTo48kAndClearZeroesEverything)
{
    clock.restart(0.0);
    EXPECT_EQ(clock.getSampleRate(), 48000.0);
    clock.restart(-44100.0);
    EXPECT_EQ(clock.getSampleRate(), 48000.0);
    clock.restart(96000.0);
    EXPECT_EQ(clock.getSampleRate(), 96000.0);
    EXPECT_EQ(clock.getCycleIndex(), -1);

    // At 96 kHz the 30 ms glide takes 2880 samples, so this one block completes it.
    clock.advance(120.0, false, 0.0, 4096);
    ASSERT_NE(offsets[level], 0.0f);

    clock.clear();
    EXPECT_EQ(offsets[level], 0.0f);
    EXPECT_EQ(clock.getGlide(), 1.0f);
    EXPECT_EQ(vary.getLiveOffset(level), 0.0f);
}

TEST_F(VaryClockTest, SongPositionsThatAreNotNumbersDoNotBreakTheClock)
{
    clock.restart(48000.0);
    // Neither NaN, infinity nor 1e300 fits an integer cycle number, and C++ leaves such a
    // conversion undefined.
    for (const double ppq : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e300 })
    {
        clock.advance(120.0, true, ppq, 64);
        EXPECT_TRUE(std::isfinite(offsets[level]));
    }
}

TEST(VaryRandom, DrawsLieInMinusOneToOne)
{
    uint32_t state = 0x5bd1e995u ^ 0x1234u;
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 100000; ++i)
    {
        const auto value = ambient::VaryClock::nextRandom(state);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_GE(lowest, -1.0f);
    EXPECT_LT(highest, 1.0f);
    // The draws must also come close to both ends: if they are evenly spread, about 50 of the
    // 100000 fall within 0.001 of each.
    EXPECT_LT(lowest, -0.999f);
    EXPECT_GT(highest, 0.999f);
}

} // namespace
