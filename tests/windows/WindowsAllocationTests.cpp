// The Windows VST3 as a host drives it, every block one sample and then random lengths: no heap
// allocation on the audio thread, in the host's wrapper, JUCE's plug-in wrapper or the plug-in.
#include "support/AnyLibraryAllocationCounter.h"
#include "support/CountedProcessing.h"
#include "support/HostFixture.h"

#include <gtest/gtest.h>

namespace
{

void* volatile escaped = nullptr; // keeps the probe's allocation from being optimised away

TEST(WindowsAllocations, BlockSizeOneAndRandomSizesAllocateNothing)
{
    for (const auto blockSize : { 1, 0 })
    {
        SCOPED_TRACE(blockSize > 0 ? "blocks of one sample" : "blocks of random length");
        juce::String error;
        auto host = velorin_host::HostedPlugin::load(test::builtBundle(), 48000.0, blockSize > 0 ? blockSize : 1024, error);
        ASSERT_NE(host, nullptr) << error;
        ASSERT_TRUE(test::AnyLibraryAllocationCounter::available());
        host->setFromText("shimmer", "60");
        host->flushParameters();

        auto& plugin = host->instance();
        juce::AudioBuffer<float> buffer(2, 24000);
        juce::Random random(12);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                buffer.setSample(c, i, random.nextFloat() - 0.5f);

        // The counter itself proves it counts: one allocation on this thread is seen.
        {
            const test::AnyLibraryAllocationCounter probe;
            escaped = std::malloc(64);
            std::free(escaped);
            ASSERT_GE(probe.count(), 1u);
        }

        const auto allocations = test::processCountingAllocations(plugin, buffer, blockSize, random);
        EXPECT_EQ(allocations, 0u) << "heap allocations while processing, host and plug-in together";
        EXPECT_GT(buffer.getMagnitude(12000, 12000), 1.0e-4f);
    }
}

} // namespace
