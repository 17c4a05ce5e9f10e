/*
 * Makes repeatable stereo test signals and switches the processor's denormal handling for the
 * length of a scope.
 */
#include "EngineRender.h"

#include <cmath>
#include <numbers>
#include <random>
#include <xmmintrin.h>

namespace test
{

Stereo noiseBurst(size_t length, size_t burstLength, float level, unsigned seed)
{
    Stereo signal(length);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-level, level);
    // Samples past the burst keep the zeros that Stereo's constructor wrote. Both channels draw in
    // turn from one generator, so they differ from each other while a seed repeats the same pair.
    for (size_t i = 0; i < std::min(length, burstLength); ++i)
    {
        signal.left[i] = uniform(random);
        signal.right[i] = uniform(random);
    }
    return signal;
}

Stereo sine(size_t length, double frequency, double sampleRate, float level)
{
    Stereo signal(length);
    for (size_t i = 0; i < length; ++i)
        signal.left[i] = signal.right[i] =
            level * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate));
    return signal;
}

FlushDenormals::FlushDenormals()
    : previous(_mm_getcsr())
{
    // The OR leaves the rounding mode and exception masks as they were. The register belongs to
    // the thread, so the object must be destroyed on the thread that made it.
    _mm_setcsr(previous | 0x8040u);
}

FlushDenormals::~FlushDenormals()
{
    _mm_setcsr(previous);
}

} // namespace test
