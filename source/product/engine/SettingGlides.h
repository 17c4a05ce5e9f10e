// The engine settings whose change would otherwise be heard as a step (a gain, a filter or a
// read position jumping at a block boundary): each follows its target sample by sample with a
// one-pole and lands exactly on it, so a glide always ends in the coefficients the target itself
// gives.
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
        count // a multiple of four
    };
    using Values = std::array<float, count>;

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

    // One sample. Within a millionth of every target (relative above 1), the values land on it.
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
        const Float4 goals[2] = { Float4::load(targets.data()), Float4::load(targets.data() + 4) };
        const Float4 near[2] = { Float4::load(tolerances.data()), Float4::load(tolerances.data() + 4) };
        Float4 now[2] = { Float4::load(values.data()), Float4::load(values.data() + 4) };
        int j = 0;
        for (; j < samples && moving; ++j)
        {
            auto far = false;
            for (int h = 0; h < 2; ++h)
            {
                now[h] = now[h] + (goals[h] - now[h]) * c;
                far = far || Float4::anyGreater((goals[h] - now[h]).magnitude(), near[h]);
            }
            if (!far)
            {
                now[0] = goals[0];
                now[1] = goals[1];
                moving = false;
            }
            alignas(16) float stepped[count];
            now[0].store(stepped);
            now[1].store(stepped + 4);
            flutterValues[j] = stepped[flutter];
            modDepthValues[j] = stepped[modDepth];
        }
        now[0].store(values.data());
        now[1].store(values.data() + 4);
        std::fill(flutterValues + j, flutterValues + samples, values[flutter]);
        std::fill(modDepthValues + j, modDepthValues + samples, values[modDepth]);
    }

private:
    Values targets {}, values {}, tolerances {};
    float coefficient = 0.001f;
    bool moving = false;
};

} // namespace halcyra
