#include "support/HostFixture.h"

namespace
{

using HostAudio = test::HostFixture;

juce::AudioBuffer<float> noise(int samples, int seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, random.nextFloat() - 0.5f);
    return buffer;
}

TEST_F(HostAudio, PassesAudioThroughUntouched)
{
    auto buffer = noise(48000, 3);
    const auto original = noise(48000, 3);
    host->process(buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_EQ(buffer.getSample(c, i), original.getSample(c, i)) << "channel " << c << " sample " << i;
}

TEST_F(HostAudio, MonoInputComesOutOnBothChannels)
{
    auto& plugin = host->instance();
    plugin.releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::mono());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(plugin.setBusesLayout(layout));
    plugin.prepareToPlay(48000.0, 512);

    auto buffer = noise(4096, 5);
    juce::AudioBuffer<float> original;
    original.makeCopyOf(buffer);
    juce::MidiBuffer midi;
    for (int start = 0; start < 4096; start += 512)
    {
        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start, 512);
        plugin.processBlock(block, midi);
    }

    for (int i = 0; i < 4096; ++i)
    {
        ASSERT_EQ(buffer.getSample(0, i), original.getSample(0, i));
        ASSERT_EQ(buffer.getSample(1, i), original.getSample(0, i));
    }
}

} // namespace
