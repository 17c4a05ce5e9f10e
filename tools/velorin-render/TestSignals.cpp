#include "TestSignals.h"

namespace velorin_render
{

std::optional<juce::AudioBuffer<float>> makeTestSignal(const juce::String& kind, double sampleRate,
                                                       double lengthSeconds, double tailSeconds)
{
    const auto name = kind.upToFirstOccurrenceOf(":", false, false);
    const auto defaultLength = name == "impulse" ? 0.0 : (name == "noise" ? 0.5 : 2.0);
    const auto length = lengthSeconds < 0.0 ? defaultLength : lengthSeconds;
    const auto signalSamples = std::max(1, juce::roundToInt(length * sampleRate));
    const auto totalSamples = signalSamples + juce::roundToInt(tailSeconds * sampleRate);

    juce::AudioBuffer<float> buffer(2, totalSamples);
    buffer.clear();
    constexpr float level = 0.5f; // -6 dBFS

    if (name == "impulse")
    {
        buffer.setSample(0, 0, 1.0f);
        buffer.setSample(1, 0, 1.0f);
    }
    else if (name == "noise")
    {
        juce::Random random(0x5eed);
        for (int i = 0; i < signalSamples; ++i)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample(channel, i, level * (2.0f * random.nextFloat() - 1.0f));
    }
    else if (name == "sine")
    {
        const auto frequency = kind.containsChar(':') ? kind.fromFirstOccurrenceOf(":", false, false).getDoubleValue() : 440.0;
        for (int i = 0; i < signalSamples; ++i)
        {
            // On the 24-bit grid of a studio file: the C libraries of Linux and Windows disagree in
            // the last bits of a sine near its zero crossings, and a render must be the same on both.
            const auto exact = std::sin(juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
            const auto sample = level * static_cast<float>(std::round(exact * 8388608.0) / 8388608.0);
            buffer.setSample(0, i, sample);
            buffer.setSample(1, i, sample);
        }
    }
    else
    {
        return std::nullopt;
    }

    return buffer;
}

} // namespace velorin_render
