/*
 * Turns a block's beat position into a whole cycle number and blends offsets from saved starts to
 * random targets. When the number changes, in either direction, startCycle saves the present
 * offsets and draws targets; the same advance call then moves the glide on and publishes the
 * blend. After clear, further clears return at once until the next advance.
 */
#include "VaryClock.h"

#include "VaryRates.h"

#include <algorithm>
#include <cmath>

namespace ambient
{

VaryClock::VaryClock(VaryModulator& modulatorToUse, float* offsetsToWrite, uint32_t& randomStateToUse)
    : modulator(modulatorToUse)
    , offsets(offsetsToWrite)
    , randomState(randomStateToUse)
{
}

void VaryClock::restart(double newSampleRate)
{
    sampleRate = std::isfinite(newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 48000.0;
    samplePosition = 0.0;
    // Positions from 0 upwards never give cycle -1, so the first advance there draws targets.
    cycleIndex = -1;
    glide = 1.0f;
}

float VaryClock::nextRandom(uint32_t& state)
{
    // The state must not be 0: the shifts would keep it there and return -1 each time.
    auto x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return static_cast<float>(x >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

namespace
{
// A host can send any song position: keep the conversion to a whole cycle number defined.
int64_t cycleAt(double cycles)
{
    if (!std::isfinite(cycles))
        return 0;
    return static_cast<int64_t>(std::floor(std::clamp(cycles, -1.0e18, 1.0e18)));
}
} // namespace

void VaryClock::advance(double tempo, bool playing, double ppqPosition, int numSamples)
{
    cleared = false;
    // While stopped at 120 bpm, 48000 samples at 48 kHz make 2 beats.
    const auto beatPosition = playing ? ppqPosition : samplePosition / sampleRate * tempo / 60.0;
    samplePosition += numSamples;

    const auto rate = std::clamp(modulator.getRateIndex(), 0, varyRateCount - 1);
    const auto cycle = cycleAt(beatPosition / varyRates()[static_cast<size_t>(rate)].beats);

    if (cycle != cycleIndex)
    {
        cycleIndex = cycle;
        startCycle();
    }

    // At 48 kHz a glide lasts 1440 samples, so a 480-sample block adds a third.
    if (glide < 1.0f)
        glide = std::min(1.0f, glide + static_cast<float>(numSamples / (sampleRate * glideSeconds)));

    const auto entries = std::min(modulator.getNumEntries(), VaryModulator::maxEntries);
    for (int i = 0; i < entries; ++i)
        offsets[i] = from[static_cast<size_t>(i)] + (target[static_cast<size_t>(i)] - from[static_cast<size_t>(i)]) * glide;

    modulator.publishOffsets(offsets);
}

void VaryClock::startCycle()
{
    // Starting from the present offsets avoids a jump when a cycle begins mid-glide.
    std::copy(offsets, offsets + VaryModulator::maxEntries, from.begin());

    const auto entries = std::min(modulator.getNumEntries(), VaryModulator::maxEntries);
    for (int i = 0; i < entries; ++i)
        target[static_cast<size_t>(i)] = modulator.getRange(i) > 0.0f ? nextRandom(randomState) : 0.0f;

    glide = 0.0f;
}

void VaryClock::clear()
{
    if (cleared)
        return;

    std::fill(offsets, offsets + VaryModulator::maxEntries, 0.0f);
    from.fill(0.0f);
    target.fill(0.0f);
    glide = 1.0f;
    modulator.clearPublishedOffsets();
    cleared = true;
}

} // namespace ambient
