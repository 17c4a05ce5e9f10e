/*
 * Checks that processing audio makes no heap allocation, in a table of cases that vary modulation,
 * input layout and block size. Each case sets the bus layout, play head and rate first, then
 * prepares the processor and feeds it 200 blocks of noise, counting only around processBlock. A
 * separate test shows that the counter notices allocations, without which a count of zero would
 * prove nothing.
 */
#include "product/Halcyra.h"
#include "support/AllocationCounter.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

struct AllocationCase
{
    const char* name;
    bool varyActive;
    bool monoInput;
    // Zero asks for a new random size for every block.
    int blockSize;
};

class ProcessBlockAllocations : public ::testing::TestWithParam<AllocationCase>
{
};

TEST_P(ProcessBlockAllocations, NeverAllocate)
{
    const auto& c = GetParam();
    halcyra::Halcyra processor;
    if (c.monoInput)
    {
        ASSERT_TRUE(processor.setBusesLayout({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::stereo() } }));
    }

    test::CountingPlayHead playHead;
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm(140.0);
    position.setIsPlaying(true);
    playHead.position = position;
    processor.setPlayHead(&playHead);

    // 4096 is the largest block announced, and no block below exceeds it.
    processor.setRateAndBufferSizeDetails(48000.0, 4096);
    processor.prepareToPlay(48000.0, 4096);
    if (c.varyActive)
    {
        processor.getVaryModulator().setRange(0, 0.4f);
        processor.getVaryModulator().setRange(5, 0.2f);
        processor.getVaryModulator().setRateIndex(0); // a new cycle nearly every block
    }

    juce::AudioBuffer<float> buffer(2, 4096);
    juce::MidiBuffer midi;
    juce::Random random(7);

    std::size_t allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        // nextInt(4096) gives 0 to 4095, so a random size runs from 1 to 4096.
        const auto size = c.blockSize > 0 ? c.blockSize : 1 + random.nextInt(4096);
        // The view points into the buffer's own memory, so changing its size copies no samples.
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), 2, size);
        for (int i = 0; i < size; ++i)
            view.setSample(0, i, random.nextFloat() - 0.5f);

        // Started after the input is written, so the test's own preparation is not counted.
        const test::AllocationCounter counter;
        processor.processBlock(view, midi);
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    // The play head is to be asked for its position only when something varies.
    EXPECT_EQ(playHead.queries > 0, c.varyActive);
}

INSTANTIATE_TEST_SUITE_P(Halcyra, ProcessBlockAllocations,
                         ::testing::Values(AllocationCase { "Still", false, false, 512 },
                                           AllocationCase { "Varying", true, false, 512 },
                                           AllocationCase { "VaryingMono", true, true, 64 },
                                           AllocationCase { "VaryingRandomBlocks", true, false, 0 }),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AllocationCounter, SeesAnAllocation)
{
    static void* volatile escaped = nullptr; // keeps the optimiser from removing the pairs
    const test::AllocationCounter counter;
    // One malloc and one new make the expected 2; the releases do not count.
    escaped = std::malloc(16);
    std::free(escaped);
    escaped = new int(3);
    delete static_cast<int*>(escaped);
    EXPECT_EQ(counter.count(), 2u);
}

} // namespace
