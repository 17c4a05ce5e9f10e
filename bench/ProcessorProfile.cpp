// A fixed amount of work for instruction counting under callgrind, which is repeatable where wall
// time is not. Prepares the processor for one case, plays it in (half a second of noise; for
// "silence" that and then 59 s of silence), and runs the measured blocks (of 512 unless given)
// with callgrind's instrumentation on, so that only they are counted. Usage:
//   velorin_profile [case] [sample rate] [measured seconds] [block size]
// case: defaults (shimmer 50 %), freeze, shimmer100, size10, size300 (each with shimmer 50 %
// unless it sets it), silence (defaults, input silent). tools/measure-cost.sh runs every case.
#include "ProfileCases.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const juce::String caseName = argc > 1 ? argv[1] : "defaults";
    const double sampleRate = argc > 2 ? std::atof(argv[2]) : 48000.0;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 1.0;
    const int blockSize = argc > 4 ? std::atoi(argv[4]) : 512;
    const auto* found = findProfileCase(caseName);
    if (found == nullptr || sampleRate < 8000.0 || seconds <= 0.0 || blockSize < 1 || blockSize > 8192)
    {
        std::fprintf(stderr, "usage: velorin_profile [defaults|freeze|shimmer100|size10|size300|silence|glides] [rate] [seconds] [block]\n");
        return 2;
    }

    halcyra::Halcyra processor;
    applyProfileCase(processor, *found);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const auto blocksFor = [sampleRate, blockSize](double duration) { return static_cast<int>(duration * sampleRate / blockSize + 0.5); };
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::Random random(1);
    playBlocks(processor, buffer, random, blocksFor(0.5), false);
    if (found->silentInput)
        playBlocks(processor, buffer, random, blocksFor(59.0), true);

    const auto measured = blocksFor(seconds);
    CALLGRIND_START_INSTRUMENTATION;
    playBlocks(processor, buffer, random, measured, found->silentInput);
    CALLGRIND_STOP_INSTRUMENTATION;

    std::printf("%s at %.0f Hz: %d measured samples\n", caseName.toRawUTF8(), sampleRate, measured * blockSize);
    return 0;
}
