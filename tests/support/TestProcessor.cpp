/*
 * A small processor on BaseProcessor that records what its audio callback receives, together with
 * a loop that drives any processor with silence. Tests can run blocks and then read the call
 * count, channel count, floating-point state and last input. The audio itself passes through
 * unchanged.
 */
#include "TestProcessor.h"

#include "framework/processor/ParameterFactory.h"

#include <xmmintrin.h>

namespace test
{

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout testLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    ambient::addFloat(layout, "level", "Level", 0.0f, 10.0f, 5.0f, "", -1.0f);
    layout.add(std::make_unique<juce::AudioParameterInt>(juce::ParameterID("steps", 1), "Steps", 0, 8, 2));
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID("shape", 1), "Shape",
                                                            juce::StringArray { "a", "b", "c" }, 0));
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID("hold", 1), "Hold", false));
    ambient::addFloat(layout, "tone", "Tone", 100.0f, 10000.0f, 1000.0f, "Hz", 1000.0f);
    return layout;
}
} // namespace

TestProcessor::TestProcessor()
    : ambient::BaseProcessor(testLayout(), "test", 0xff808080, { { "Loud", { { "level", 9.0f } } } }, 2.0)
{
}

void TestProcessor::processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    ++audioCalls;
    lastNumChannels = buffer.getNumChannels();
    // Read inside the callback, since the denormal flags may be set only while the block is
    // processed.
    fpStatusInBlock = _mm_getcsr();
    // Keeps a copy because the buffer belongs to the caller; passing true reuses the memory
    // already held when it is large enough.
    seen.makeCopyOf(buffer, true);
}

// Leaves prepareToPlay to the caller.
void runBlocks(juce::AudioProcessor& processor, int blocks, int blockSize)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        // Processing is in place, so without this each block would receive the previous block's
        // output as its input.
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
}

} // namespace test
