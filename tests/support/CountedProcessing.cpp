/*
 * Feeds a buffer through a plug-in block by block and sums the allocations counted around each
 * processBlock call.
 */
#include "CountedProcessing.h"

#include "AnyLibraryAllocationCounter.h"

namespace test
{

std::size_t processCountingAllocations(juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize,
                                       juce::Random& random)
{
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    for (int start = 0; start < buffer.getNumSamples();)
    {
        // The last block is cut to what remains: 1000 samples at a blockSize of 512 give 512, then
        // 488.
        const auto size = std::min(buffer.getNumSamples() - start, blockSize > 0 ? blockSize : 1 + random.nextInt(1024));
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, size);
        // Created after the block view, so that only processBlock runs between its construction
        // and the reading.
        const AnyLibraryAllocationCounter counter;
        plugin.processBlock(block, midi);
        allocations += counter.count();
        start += size;
    }
    return allocations;
}

} // namespace test
