// JUCE's own plain Freeverb (juce::Reverb, default parameters), counted the way velorin_profile
// counts our processBlock: half a second of noise played in, then the measured blocks of 512
// with callgrind's instrumentation on. tools/measure-cost.sh prints it beside the cost record.
//   velorin_reverb_yardstick [sample rate] [measured seconds]
#include <juce_audio_basics/juce_audio_basics.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdio>
#include <cstdlib>

// What is counted: the reverb alone, as processBlock alone is counted for ours (the noise is
// made outside). Not inlined, so that callgrind can switch on at its entry.
__attribute__((noinline)) void runYardstick(juce::Reverb& reverb, float* left, float* right, int numSamples)
{
    reverb.processStereo(left, right, numSamples);
}

namespace
{
void play(juce::Reverb& reverb, juce::AudioBuffer<float>& buffer, juce::Random& random, int blocks)
{
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i, 0.3f * (random.nextFloat() - 0.5f));
        runYardstick(reverb, buffer.getWritePointer(0), buffer.getWritePointer(1), buffer.getNumSamples());
    }
}
} // namespace

int main(int argc, char** argv)
{
    const double sampleRate = argc > 1 ? std::atof(argv[1]) : 48000.0;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 1.0;
    if (sampleRate < 8000.0 || seconds <= 0.0)
    {
        std::fprintf(stderr, "usage: velorin_reverb_yardstick [rate] [seconds]\n");
        return 2;
    }

    constexpr int blockSize = 512;
    juce::Reverb reverb;
    reverb.setSampleRate(sampleRate);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::Random random(1);
    const auto blocksFor = [sampleRate](double duration) { return static_cast<int>(duration * sampleRate / blockSize + 0.5); };
    play(reverb, buffer, random, blocksFor(0.5));

    const auto measured = blocksFor(seconds);
    CALLGRIND_START_INSTRUMENTATION;
    play(reverb, buffer, random, measured);
    CALLGRIND_STOP_INSTRUMENTATION;

    std::printf("juce::Reverb at %.0f Hz: %d measured samples\n", sampleRate, measured * blockSize);
    return 0;
}
