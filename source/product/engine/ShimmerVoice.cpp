#include "ShimmerVoice.h"

#include "EngineMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

void ShimmerVoice::prepare(float sampleRate)
{
    windowLength = 0.09f * sampleRate;
    for (int i = 0; i < 2; ++i)
    {
        lines[i].resize(powerOfTwoAtLeast(static_cast<int>(0.09f * sampleRate) + 12));
        phases[i] = 0.0f;
    }
}

void ShimmerVoice::setEnvelopeTimes(float sampleRate)
{
    attack = 1.0f - std::exp(-1.0f / (0.005f * sampleRate));
    release = 1.0f - std::exp(-1.0f / (0.4f * sampleRate));
}

void ShimmerVoice::setSettings(float shimmer, float newRatio, float sampleRate)
{
    lowCoefficient = 1.0f - std::exp(-twoPi * std::min(8500.0f, 0.49f * sampleRate) / sampleRate);
    amount = std::clamp(shimmer, 0.0f, 1.0f) * 0.5f;
    ratio = newRatio;
}

void ShimmerVoice::clear()
{
    for (auto& line : lines)
        line.clear();
    lows[0] = lows[1] = 0.0f;
    envelope = 0.0f;
}

float ShimmerVoice::duckGain(float shimmerAmount, float level)
{
    return shimmerAmount / (1.0f + 6.0f * std::max(level - 0.2f, 0.0f));
}

void ShimmerVoice::advancePhase(int index)
{
    auto& phase = phases[index];
    phase += (1.0f - ratio) / windowLength;
    phase -= std::floor(phase);
}

float ShimmerVoice::shiftLine(int index, float input, float gain, float open)
{
    auto& line = lines[index];
    line.write(input);
    advancePhase(index);

    // Two reads half a window apart, each faded in and out by a raised cosine, hide the jump
    // when a read position wraps.
    const auto phase = phases[index];
    const auto phase2 = (phase + 0.5f) - std::floor(phase + 0.5f);
    const auto a = line.read(phase * windowLength + 1.0f);
    const auto b = line.read(phase2 * windowLength + 1.0f);
    const auto y = (0.5f - 0.5f * fastCosTwoPi(phase)) * a + (0.5f - 0.5f * fastCosTwoPi(phase2)) * b;

    lows[index] += (y - lows[index]) * lowCoefficient;
    return fastTanh(gain * lows[index]) * open;
}

void ShimmerVoice::process(float previousLeft, float previousRight, float z, float& outLeft, float& outRight)
{
    if (!(amount > 0.0001f && z < 0.999f))
    {
        // Silent, but the lines keep listening so that turning the voice on never reads stale audio.
        lines[0].write(previousRight);
        advancePhase(0);
        lines[1].write(previousLeft);
        advancePhase(1);
        outLeft = outRight = 0.0f;
        return;
    }

    const auto level = std::abs((previousRight + previousLeft) * 0.5f);
    envelope += (level - envelope) * (level > envelope ? attack : release);

    const auto gain = duckGain(amount, envelope);
    const auto open = 1.0f - z;
    outLeft = shiftLine(0, previousRight, gain, open);
    outRight = shiftLine(1, previousLeft, gain, open);
    energy += outLeft * outLeft + outRight * outRight;
}

float ShimmerVoice::takeEnergy()
{
    const auto taken = energy;
    energy = 0.0f;
    return taken;
}

} // namespace halcyra
