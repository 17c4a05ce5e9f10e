// The engine settings whose change would otherwise be heard as a step (a gain, a filter or a
// read position jumping at a block boundary): each follows its target sample by sample with a
// one-pole and lands exactly on it, so a glide always ends in the coefficients the target itself
// gives, and the engine that glided can settle (and sleep) again.
#pragma once

#include "Float4.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace halcyra
{

class SettingGlides
{
public:
    // decay in seconds (at least 0.2), flutter, blur, damping, diffusion and mod depth as 0..1,
    // high cut and low cut in Hz.
    enum Setting
    {
        decay,
        flutter,
        blur,
        damping,
        diffusion,
        modDepth,
        highcut,
        lowcut,
        count
    };
    using Values = std::array<float, count>;
    static constexpr int groups = count / 4; // stepped four at a time
    static_assert(count % 4 == 0, "the glides step in groups of four");

    void setCoefficient(float newCoefficient) { coefficient = newCoefficient; }

    void setTargets(const Values& newTargets)
    {
        targets = newTargets;
        for (int i = 0; i < count; ++i)
            tolerances[i] = 1.0e-6f * std::max(1.0f, std::abs(targets[i]));
        moving = targets != values;
    }

    // Jumps to the targets (at preparation).
    void snap()
    {
        values = targets;
        moving = false;
    }

    bool isMoving() const { return moving; }
    float operator[](Setting setting) const { return values[setting]; }

    // One sample. Once every value is within a millionth of its target (relative above 1), or a
    // step no longer moves it (the one-pole's step below half a unit of the float's precision,
    // which holds it short of its target for ever), the values land on their targets.
    void step()
    {
        float flutterValue, modDepthValue;
        stepRun(1, &flutterValue, &modDepthValue);
    }

    // step() `samples` times, with the flutter and mod depth values after each step (the targets
    // once the glides have landed).
    void stepRun(int samples, float* flutterValues, float* modDepthValues)
    {
        const auto c = Float4::broadcast(coefficient);
        Float4 goals[groups], near[groups], now[groups];
        for (int h = 0; h < groups; ++h)
        {
            goals[h] = Float4::load(targets.data() + 4 * h);
            near[h] = Float4::load(tolerances.data() + 4 * h);
            now[h] = Float4::load(values.data() + 4 * h);
        }
        int j = 0;
        for (; j < samples && moving; ++j)
        {
            auto far = false;
            for (int h = 0; h < groups; ++h)
            {
                const auto before = now[h];
                now[h] = now[h] + (goals[h] - now[h]) * c;
                far = far || Float4::anyMovedAndGreater(before, now[h], (goals[h] - now[h]).magnitude(), near[h]);
            }
            if (!far)
            {
                std::copy(std::begin(goals), std::end(goals), std::begin(now));
                moving = false;
            }
            alignas(16) float stepped[count];
            for (int h = 0; h < groups; ++h)
                now[h].store(stepped + 4 * h);
            flutterValues[j] = stepped[flutter];
            modDepthValues[j] = stepped[modDepth];
        }
        for (int h = 0; h < groups; ++h)
            now[h].store(values.data() + 4 * h);
        std::fill(flutterValues + j, flutterValues + samples, values[flutter]);
        std::fill(modDepthValues + j, modDepthValues + samples, values[modDepth]);
    }

private:
    Values targets {}, values {}, tolerances {};
    float coefficient = 0.001f;
    bool moving = false;
};

} // namespace halcyra
