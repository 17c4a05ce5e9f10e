// Runs audio through a hosted plug-in the way a host's audio thread does and counts every heap
// allocation made while it processes (host wrapper, plug-in wrapper and plug-in together).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace test
{

// Processes `buffer` in place in blocks of `blockSize` samples, or of random lengths from 1 to
// 1024 when `blockSize` is 0; returns the allocations counted while blocks were processed.
std::size_t processCountingAllocations(juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize,
                                       juce::Random& random);

} // namespace test
