/*
 * Sends blocks through processBlock and checks what surrounds the product's own audio code:
 * channel handling, the floating-point mode, tempo and the Vary clock. The test processor records
 * what its audio code was given, and the play head counts how often it is asked, so the tests read
 * these records after the blocks have run. Vary works only while some parameter has a range above
 * zero, so tests of the clock or the offset set a range before they run blocks. Clock and offset
 * carry over from block to block.
 */
#include "support/TestProcessor.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

namespace
{

constexpr int level = 0;
constexpr int rateQuarter = 10;

class BlockFrameTest : public ::testing::Test
{
protected:
    BlockFrameTest()
    {
        processor.setRateAndBufferSizeDetails(48000.0, 512);
        processor.setPlayHead(&playHead);
    }

    void process(juce::AudioBuffer<float>& buffer) { processor.processBlock(buffer, midi); }

    test::TestProcessor processor;
    test::CountingPlayHead playHead;
    juce::MidiBuffer midi;
};

// No sample is zero and the second channel is twice the first, so a cleared or copied channel
// can't pass for an untouched one. At i = 0 the channels hold 0.001 and 0.002.
juce::AudioBuffer<float> ramp(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, static_cast<float>(c + 1) * 0.001f * static_cast<float>(i + 1));
    return buffer;
}

TEST_F(BlockFrameTest, MonoInputReachesTheProductAsDualMono)
{
    ASSERT_TRUE(processor.setBusesLayout({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::stereo() } }));
    // Two channels although the input is mono: the buffer must also hold the stereo output. Its
    // second channel arrives with other content, which has to be overwritten with the first.
    auto buffer = ramp(2, 64);
    process(buffer);

    ASSERT_EQ(processor.audioCalls, 1);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(processor.seen.getSample(1, i), processor.seen.getSample(0, i));
}

TEST_F(BlockFrameTest, StereoInputIsNeitherCopiedNorCleared)
{
    auto buffer = ramp(2, 64);
    const auto original = ramp(2, 64);
    process(buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(processor.seen.getSample(c, i), original.getSample(c, i));
}

TEST_F(BlockFrameTest, OneChannelBlockIsLeftAloneAndTheProductIsNotCalled)
{
    auto buffer = ramp(1, 64);
    const auto original = ramp(1, 64);
    process(buffer);

    EXPECT_EQ(processor.audioCalls, 0);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(buffer.getSample(0, i), original.getSample(0, i));
}

TEST_F(BlockFrameTest, DenormalsAreFlushedInsideAndTheCallersModeRestored)
{
    const auto callersMode = _mm_getcsr();
    // Clears flush-to-zero (0x8000) and denormals-are-zero (0x0040) first, so that finding both
    // set inside the block proves that processBlock set them.
    _mm_setcsr(callersMode & ~0x8040u);
    const auto modeBefore = _mm_getcsr();

    auto buffer = ramp(2, 16);
    process(buffer);

    EXPECT_EQ(processor.fpStatusInBlock & 0x8040u, 0x8040u);
    EXPECT_EQ(_mm_getcsr(), modeBefore);
    _mm_setcsr(callersMode);
}

TEST_F(BlockFrameTest, WithoutVaryThePlayHeadIsNeverAskedAndValuesAreRaw)
{
    processor.getParameterState().getParameter("level")->setValueNotifyingHost(0.37f);
    test::runBlocks(processor, 10, 512);

    EXPECT_EQ(playHead.queries, 0);
    EXPECT_EQ(processor.getVaryClock().getSamplePosition(), 0.0);
    EXPECT_EQ(processor.parameterPointer("level")->load(), processor.getParameterState().getRawParameterValue("level")->load());
}

TEST_F(BlockFrameTest, HostTempoIsLimitedAndMissingTempoMeans120)
{
    processor.getVaryModulator().setRateIndex(rateQuarter);
    processor.getVaryModulator().setRange(level, 0.5f);

    // After 1000 blocks of 512 samples (the last starting at 10.656 s), the cycle index counts
    // quarter notes at the tempo the frame used.
    const std::pair<std::optional<double>, int64_t> cases[] = {
        { 5.0, 3 },     // counts as 20 bpm
        { 20.0, 3 },
        { 2000.0, 177 }, // counts as 999 bpm
        { std::nullopt, 21 },
    };

    // At 10.656 s, 20 bpm has passed 3.55 quarter notes, 120 bpm 21.3 and 999 bpm 177.4. Without
    // the limits, 5 bpm would give cycle 0 and 2000 bpm cycle 355.
    for (const auto& [bpm, expectedCycle] : cases)
    {
        // A new processor for each tempo, because the clock adds up over blocks.
        test::TestProcessor fresh;
        fresh.setRateAndBufferSizeDetails(48000.0, 512);
        fresh.getVaryModulator().setRateIndex(rateQuarter);
        fresh.getVaryModulator().setRange(level, 0.5f);

        test::CountingPlayHead head;
        juce::AudioPlayHead::PositionInfo info;
        if (bpm)
            info.setBpm(*bpm);
        head.position = info;
        fresh.setPlayHead(&head);

        test::runBlocks(fresh, 1000, 512);
        EXPECT_EQ(fresh.getVaryClock().getCycleIndex(), expectedCycle) << (bpm ? *bpm : 0.0);
        EXPECT_GT(head.queries, 0);
    }
}

TEST_F(BlockFrameTest, NoPlayHeadMeans120)
{
    processor.setPlayHead(nullptr);
    processor.getVaryModulator().setRateIndex(rateQuarter);
    processor.getVaryModulator().setRange(level, 0.5f);
    test::runBlocks(processor, 1000, 512);
    EXPECT_EQ(processor.getVaryClock().getCycleIndex(), 21);
}

TEST_F(BlockFrameTest, ClockRunsAt48kBeforePreparationAndRestartsOnARateChange)
{
    test::TestProcessor unprepared; // sample rate 0
    unprepared.getVaryModulator().setRange(level, 0.5f);
    test::runBlocks(unprepared, 1, 64);
    EXPECT_EQ(unprepared.getVaryClock().getSampleRate(), 48000.0);

    processor.getVaryModulator().setRange(level, 0.5f);
    test::runBlocks(processor, 20, 512);
    EXPECT_EQ(processor.getVaryClock().getSamplePosition(), 20.0 * 512.0);

    // A new rate restarts the clock: one block later the position is 512, not 20 * 512 + 512 =
    // 10752.
    processor.setRateAndBufferSizeDetails(96000.0, 512);
    test::runBlocks(processor, 1, 512);
    EXPECT_EQ(processor.getVaryClock().getSampleRate(), 96000.0);
    EXPECT_EQ(processor.getVaryClock().getSamplePosition(), 512.0);
    EXPECT_EQ(processor.getVaryClock().getCycleIndex(), 0);
}

TEST_F(BlockFrameTest, EffectiveValuesFollowVaryAndKnobMovesAtOnce)
{
    auto* cell = processor.parameterPointer("level");
    auto* parameter = processor.getParameterState().getParameter("level");
    parameter->setValueNotifyingHost(0.8f);

    processor.getVaryModulator().setRange(level, 0.5f);
    test::runBlocks(processor, 8, 512); // past the first glide

    const auto offset = processor.getVaryModulator().getLiveOffset(level);
    // With an offset of zero the next check would hold even if Vary did nothing. The cell holds
    // the normalised knob value plus offset times range, scaled to 0..10 and clipped: an offset of
    // -0.4 would give 10 * (0.8 - 0.2) = 6.
    ASSERT_NE(offset, 0.0f);
    EXPECT_NEAR(cell->load(), juce::jlimit(0.0f, 10.0f, 10.0f * (0.8f + offset * 0.5f)), 1.0e-4f);

    // No block runs in between, so the parameter change itself must recompute the cell, with the
    // offset of the last block.
    parameter->setValueNotifyingHost(0.4f); // heard before the next block
    EXPECT_NEAR(cell->load(), juce::jlimit(0.0f, 10.0f, 10.0f * (0.4f + offset * 0.5f)), 1.0e-4f);

    processor.getVaryModulator().setRange(level, 0.0f); // the only range: Vary stops
    test::runBlocks(processor, 1, 512);
    EXPECT_EQ(processor.getVaryModulator().getLiveOffset(level), 0.0f);
    EXPECT_FLOAT_EQ(cell->load(), 4.0f);
}

} // namespace
