// The audio-thread clock of Vary: counts musical cycles (from the song position while the host
// plays, from its own sample count otherwise), draws a new random target for every varying
// parameter at each new cycle and glides the offsets there in 30 ms.
#pragma once

#include "VaryModulator.h"

#include <array>
#include <cstdint>

namespace ambient
{

class VaryClock
{
public:
    static constexpr double glideSeconds = 0.03;

    // The clock writes `offsets` (VaryModulator::maxEntries floats) and draws from `randomState`;
    // both belong to the processor and outlive the clock.
    VaryClock(VaryModulator& modulator, float* offsets, uint32_t& randomState);

    // Starts counting again from sample 0 at the given rate (48000 when the rate is not above 0).
    void restart(double newSampleRate);

    void advance(double tempo, bool playing, double ppqPosition, int numSamples);

    // Vary is off: every offset, start and target goes to 0 and no glide is pending.
    void clear();

    double getSampleRate() const { return sampleRate; }
    double getSamplePosition() const { return samplePosition; }
    int64_t getCycleIndex() const { return cycleIndex; }
    float getGlide() const { return glide; }

    // xorshift32 step mapped to [-1, 1); exposed for tests.
    static float nextRandom(uint32_t& state);

private:
    void startCycle();

    VaryModulator& modulator;
    float* offsets;
    uint32_t& randomState;

    double sampleRate = 48000.0;
    double samplePosition = 0.0;
    int64_t cycleIndex = -1;
    float glide = 1.0f;
    bool cleared = false; // offsets, starts and targets are all 0 already
    std::array<float, VaryModulator::maxEntries> from {};
    std::array<float, VaryModulator::maxEntries> target {};
};

} // namespace ambient
