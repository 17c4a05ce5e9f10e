// A fixed amount of work for instruction counting under callgrind (repeatable where wall time is
// not): prepares the processor, then runs processBlock on 512-sample blocks at 48 kHz with
// "shimmer" at 50 %. Usage: velorin_profile [blocks]. The cost of processBlock alone:
//   valgrind --tool=callgrind --toggle-collect='ambient::BaseProcessor::processBlock*' velorin_profile N
// for two values of N; the difference divided by the extra samples is the cost per stereo sample.
#include "product/Halcyra.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 1000;
    halcyra::Halcyra processor;
    processor.getParameterState().getParameter("shimmer")->setValueNotifyingHost(0.5f);
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    juce::Random random(1);
    float sink = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(c, i, 0.3f * (random.nextFloat() - 0.5f));
        processor.processBlock(buffer, midi);
        sink += buffer.getSample(0, 0);
    }
    return sink == 12345.0f ? 1 : 0;
}
