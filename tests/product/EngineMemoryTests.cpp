#include "product/Halcyra.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace
{

// What one instance allocates when the host prepares it, at the rates hosts use: every delay
// line and all-pass buffer is sized there, so this is its memory for audio.
TEST(EngineMemory, PreparingAnInstanceStaysWithinItsBudget)
{
    constexpr std::size_t megabyte = 1024 * 1024;
    const std::pair<double, std::size_t> budgets[] = {
        { 44100.0, 2 * megabyte }, { 48000.0, 2 * megabyte }, { 96000.0, 4 * megabyte }, { 192000.0, 8 * megabyte }
    };
    for (const auto& [sampleRate, budget] : budgets)
    {
        halcyra::Halcyra processor;
        processor.setRateAndBufferSizeDetails(sampleRate, 512);
        std::size_t bytes = 0;
        {
            const test::AllocationCounter counter;
            processor.prepareToPlay(sampleRate, 512);
            bytes = counter.bytes();
        }
        std::cout << "prepareToPlay at " << sampleRate << " Hz allocates " << bytes / 1024 << " kB\n";
        EXPECT_LE(bytes, budget) << sampleRate;
        // The engine's own lines and buffers are most of it; nothing else grows with the rate.
        EXPECT_GE(bytes, processor.getEngine().memoryBytes()) << sampleRate;
        EXPECT_LE(bytes - processor.getEngine().memoryBytes(), 64u * 1024u) << sampleRate;
    }
}

// The whole instance at 48 kHz, as a host makes it: constructed, then prepared.
TEST(EngineMemory, AnInstanceAt48kHzTakesAtMostAMegabyte)
{
    std::size_t bytes = 0;
    std::unique_ptr<halcyra::Halcyra> processor;
    {
        const test::AllocationCounter counter;
        processor = std::make_unique<halcyra::Halcyra>();
        processor->setRateAndBufferSizeDetails(48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
        bytes = counter.bytes();
    }
    std::cout << "an instance at 48 kHz allocates " << bytes / 1024 << " kB\n";
    EXPECT_LE(bytes, 1024u * 1024u);
}

} // namespace
