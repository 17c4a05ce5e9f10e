// A slowly wandering random value: every `period` samples it picks a new target from the
// shared xorshift source and glides towards it with a one-pole.
#pragma once

#include "EngineMath.h"
#include "StableMath.h"

#include <algorithm>

namespace halcyra
{

struct RandomModulator
{
    float value = 0.0f;
    float target = 0.0f;
    float coefficient = 0.0001f;
    int countdown = 0;
    int period = 1000;

    // Period of sr / rate samples (at least 1), with a one-pole of the same time constant.
    void setRate(float sampleRate, float hertz)
    {
        period = std::max(1, static_cast<int>(sampleRate / hertz));
        coefficient = 1.0f - stableExp(-1.0f / static_cast<float>(period));
    }

    float step(uint32_t& randomState)
    {
        if (--countdown <= 0)
        {
            countdown = period;
            target = nextUniform(randomState);
        }
        glideOnce();
        return value;
    }

    // One step of the glide alone.
    void glideOnce() { value += (target - value) * coefficient; }

    // How many steps from now draw no new target.
    int stepsBeforeNextDraw() const { return countdown - 1; }

    // Counts down `samples` (at most stepsBeforeNextDraw()) steps whose glides are taken apart.
    void countDown(int samples) { countdown -= samples; }
};

} // namespace halcyra
