// A small product of the framework for testing the processor base on its own: one parameter of
// each kind, a recording audio hook and a play head that counts how often it is asked.
#pragma once

#include "framework/processor/BaseProcessor.h"

namespace test
{

class CountingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++queries;
        return position;
    }

    juce::Optional<PositionInfo> position;
    mutable int queries = 0;
};

class TestProcessor : public ambient::BaseProcessor
{
public:
    // Parameter indices: 0 "level" float 0..10 (default 5), 1 "steps" integer 0..8 (default 2),
    // 2 "shape" choice of three, 3 "hold" toggle, 4 "tone" float 100..10000 centred on 1000.
    TestProcessor();

    void prepareToPlay(double, int) override {}
    void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::String getProductKey() const override { return "Test"; }

    int audioCalls = 0;
    int lastNumChannels = 0;
    unsigned int fpStatusInBlock = 0; // the floating-point mode the product ran under
    juce::AudioBuffer<float> seen; // what processAudio received in its last call
};

// Prepares a processor at the given rate and runs `blocks` blocks of `blockSize` samples of silence.
void runBlocks(juce::AudioProcessor& processor, int blocks, int blockSize);

} // namespace test
