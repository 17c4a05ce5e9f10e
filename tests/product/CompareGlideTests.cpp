// Switching A/B while a sound rings must not click: the parameters of the other slot arrive
// through the same glides as a turned knob. A sustained sine, wet only, the slots switched back
// and forth between two sounds far apart, and the roughness (second difference against level,
// 50 ms windows) of each leg compared with the steady sound either side, as the knob glides are.
#include "product/Halcyra.h"
#include "support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

using halcyra::Halcyra;

constexpr double sampleRate = 48000.0;
constexpr size_t window = 2400;     // 50 ms
constexpr double allowedRise = 6.0; // dB above the rougher steady sound
constexpr double leg = 3.0;         // seconds after each switch: the longest glide takes 1.3 s

class SwitchingSlots : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay(sampleRate, 512);
        // Both slots wet only, without the tank's own motion; B far from A in time, space and tone.
        for (const auto& [id, value] : { std::pair { "mix", 100.0f }, { "flutter", 0.0f }, { "mod", 0.0f } })
            set(id, value);
        processor.selectSlot(Halcyra::slotB);
        for (const auto& [id, value] : { std::pair { "decay", 30.0f }, { "size", 220.0f }, { "predelay", 180.0f },
                                         { "highcut", 3000.0f }, { "damping", 80.0f }, { "diffusion", 30.0f },
                                         { "output", -6.0f } })
            set(id, value);
        processor.selectSlot(Halcyra::slotA);
    }

    void set(const char* id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    void render(double seconds)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block(2, 512);
        for (auto left = static_cast<int>(seconds * sampleRate); left > 0; left -= 512)
        {
            const auto n = std::min(left, 512);
            block.setSize(2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                const auto value = 0.25f * static_cast<float>(std::sin(phase));
                phase += 2.0 * std::numbers::pi * 440.0 / sampleRate;
                block.setSample(0, i, value);
                block.setSample(1, i, value);
            }
            processor.processBlock(block, midi);
            for (int c = 0; c < 2; ++c)
                output[c].insert(output[c].end(), block.getReadPointer(c), block.getReadPointer(c) + n);
        }
    }

    std::vector<double> windows(double from, double to) const
    {
        std::vector<double> result;
        for (auto start = static_cast<size_t>(from * sampleRate); start + window <= static_cast<size_t>(to * sampleRate); start += window)
            result.push_back(std::max(test::roughness(output[0], start, start + window), test::roughness(output[1], start, start + window)));
        return result;
    }

    double steady(double from, double to) const
    {
        auto all = windows(from, to);
        std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2), all.end());
        return all[all.size() / 2];
    }

    void expectSmoothLeg(double start, double before, double after) const
    {
        const auto bound = std::max(before, after) + allowedRise;
        const auto all = windows(start - 0.05, start + leg);
        EXPECT_LE(*std::max_element(all.begin(), all.end()), bound) << "steady " << before << " dB before, " << after << " dB after";
        for (size_t i = 1; i + 1 < all.size(); ++i)
            EXPECT_LE(all[i], (all[i - 1] + all[i + 1]) / 2.0 + allowedRise) << "window at " << start - 0.05 + 0.05 * static_cast<double>(i) << " s";
    }

    Halcyra processor;
    double phase = 0.0;
    std::vector<float> output[2];
};

TEST_F(SwitchingSlots, NeitherWayIsRougherThanTheSteadySound)
{
    render(3.0);
    const auto inA = steady(2.5, 3.0);
    processor.selectSlot(Halcyra::slotB);
    render(leg);
    const auto inB = steady(3.0 + leg - 0.5, 3.0 + leg);
    processor.selectSlot(Halcyra::slotA);
    render(leg);
    const auto backInA = steady(3.0 + 2 * leg - 0.5, 3.0 + 2 * leg);

    // The two slots do sound different, and each switch is as smooth as a turned knob.
    const auto level = [this](double from, double to) {
        double sum = 0.0;
        for (auto i = static_cast<size_t>(from * sampleRate); i < static_cast<size_t>(to * sampleRate); ++i)
            sum += static_cast<double>(output[0][i]) * output[0][i];
        return 10.0 * std::log10(sum / ((to - from) * sampleRate));
    };
    EXPECT_GT(std::abs(level(2.5, 3.0) - level(3.0 + leg - 0.5, 3.0 + leg)), 2.0);
    expectSmoothLeg(3.0, inA, inB);
    expectSmoothLeg(3.0 + leg, inB, backInA);
}

} // namespace
