// The processor around an engine asleep in silence: its meters go on counting windows.
#include "product/Halcyra.h"
#include "support/AudioAnalysis.h"
#include "support/EngineRender.h"

#include <gtest/gtest.h>

namespace
{

TEST(ProcessorSleep, TheMetersGoOnCountingWhileTheEngineSleeps)
{
    halcyra::Halcyra processor;
    processor.getParameterState().getParameter("decay")->setValueNotifyingHost(
        processor.getParameterState().getParameter("decay")->convertTo0to1(1.5f));
    processor.prepareToPlay(48000.0, 480);
    juce::AudioBuffer<float> buffer(2, 480);
    juce::MidiBuffer midi;
    juce::Random random(5);
    for (int block = 0; block < 50; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample(ch, i, random.nextFloat() - 0.5f);
        processor.processBlock(buffer, midi);
    }
    for (int block = 0; block < 1500; ++block) // 15 s of silence
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
    }
    ASSERT_TRUE(processor.getEngine().isAsleep());

    // Asleep, every 10 ms block is one silent window, and the output is silence.
    const auto written = processor.getMeters().writeCount.load();
    for (int block = 0; block < 10; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        EXPECT_EQ(buffer.getMagnitude(0, 480), 0.0f);
    }
    EXPECT_EQ(processor.getMeters().writeCount.load(), written + 10);
    const auto last = static_cast<size_t>((written + 9) % halcyra::Meters::historyLength);
    EXPECT_EQ(processor.getMeters().wetHistory[last].load(), 0.0f);
    EXPECT_TRUE(processor.getEngine().isAsleep());
}

} // namespace
