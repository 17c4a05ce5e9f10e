// The product engine against a plain, independent model of the same description, sample by
// sample, through setting changes, freeze and shimmer.
#include "product/engine/CloudEngine.h"
#include "product/engine/reference/ReferenceCloudEngine.h"
#include "support/AudioAnalysis.h"
#include "support/EngineRender.h"

#include <gtest/gtest.h>

namespace
{

using halcyra::EngineSettings;

// One run of the comparison. The name becomes the suffix of the test's name, so names must differ
// and hold just letters, digits or underscores.
struct Scenario
{
    const char* name;
    float sampleRate;
    EngineSettings start;
    EngineSettings later; // applied after one second
};

// Starts from default EngineSettings and overwrites the listed fields through pointers to members;
// freeze has its own argument because the list holds floats alone. A field left out takes its
// default, even if the scenario's start had set it.
EngineSettings with(std::initializer_list<std::pair<float EngineSettings::*, float>> values, bool freeze = false)
{
    EngineSettings settings;
    for (const auto& [field, value] : values)
        settings.*field = value;
    settings.freeze = freeze;
    return settings;
}

class MatchesReference : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(MatchesReference, SampleBySample)
{
    const test::FlushDenormals flush;
    const auto& scenario = GetParam();
    halcyra::CloudEngine engine;
    reference::ReferenceCloudEngine model;
    engine.prepare(scenario.sampleRate, scenario.start);
    model.prepare(scenario.sampleRate, scenario.start);

    // One second on the first settings, one and a half on the later ones. The input is copied
    // before either render, as both work in place.
    const auto length = static_cast<size_t>(scenario.sampleRate * 2.5f);
    auto ours = test::noiseBurst(length, static_cast<size_t>(scenario.sampleRate * 0.3f), 0.5f, 11);
    auto theirs = ours;
    const auto second = static_cast<size_t>(scenario.sampleRate);
    double ourEnergy = 0.0, theirEnergy = 0.0;

    // Both renders use chunks of 256, so the later settings reach the two engines at the same
    // sample, the first chunk at or after one second. They are handed over again at each chunk
    // from there, which must not disturb a glide under way.
    test::renderInChunks(engine, ours, 256, [&](size_t offset) {
        if (offset >= second)
            engine.setSettings(scenario.later);
        ourEnergy += engine.takeShimmerEnergy();
    });
    test::renderInChunks(model, theirs, 256, [&](size_t offset) {
        if (offset >= second)
            model.setSettings(scenario.later);
    });
    // Picks up the energy gathered since the callback last took it; the model keeps one running
    // sum.
    ourEnergy += engine.takeShimmerEnergy();
    theirEnergy = model.energy;

    // Float rounding of the read positions (an ulp of a position near 16384 is 0.002 samples)
    // and of the sines differs between the two; a wrong step differs at the level of the signal.
    const auto scale = std::max(test::peak(theirs.left), test::peak(theirs.right));
    ASSERT_GT(scale, 0.0f);
    float worst = 0.0f;
    size_t worstAt = 0;
    double differenceEnergy = 0.0, signalEnergy = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const auto left = ours.left[i] - theirs.left[i], right = ours.right[i] - theirs.right[i];
        differenceEnergy += static_cast<double>(left) * left + static_cast<double>(right) * right;
        signalEnergy += static_cast<double>(theirs.left[i]) * theirs.left[i] + static_cast<double>(theirs.right[i]) * theirs.right[i];
        if (std::max(std::abs(left), std::abs(right)) > worst)
        {
            worst = std::max(std::abs(left), std::abs(right));
            worstAt = i;
        }
    }
    // Measured: 1.4e-4 to 3.1e-4 of the peak over the five scenarios.
    EXPECT_LT(worst / scale, 5.0e-4f) << "worst at sample " << worstAt;
    // The peak test catches a single click, this one a small error spread over the whole render.
    // The root turns the energy ratio into an amplitude ratio, for which -80 dB is 1e-4.
    EXPECT_LT(test::decibels(std::sqrt(differenceEnergy / signalEnergy)), -80.0);
    // Within a thousandth of the model's energy, or 0.001 outright when that energy is below 1, so
    // that a run with little shimmer still has a usable margin.
    EXPECT_NEAR(ourEnergy, theirEnergy, 1.0e-3 * std::max(1.0, theirEnergy));
}

// Ratio 1.4983071 is 2^(7/12), a fifth up; the change to 0.5, an octave down, reverses the
// direction of the shimmer's phase. FreezeOnThenSizeGlide also returns mod and flutter to their
// defaults, since its later settings do not list them.
INSTANTIATE_TEST_SUITE_P(
    CloudEngine, MatchesReference,
    ::testing::Values(
        Scenario { "Defaults48k", 48000.0f, {}, {} },
        Scenario { "ShimmerFifthsAt44k", 44100.0f, with({ { &EngineSettings::shimmer, 0.5f }, { &EngineSettings::ratio, 1.4983071f } }),
                   with({ { &EngineSettings::shimmer, 0.9f }, { &EngineSettings::ratio, 0.5f } }) },
        Scenario { "FreezeOnThenSizeGlide", 48000.0f, with({ { &EngineSettings::mod, 1.0f }, { &EngineSettings::flutter, 1.0f } }),
                   with({ { &EngineSettings::size, 3.0f }, { &EngineSettings::predelay, 400.0f } }, true) },
        Scenario { "ExtremesAt50k", 50000.0f,
                   with({ { &EngineSettings::decay, 60.0f }, { &EngineSettings::blur, 1.0f }, { &EngineSettings::damping, 0.0f },
                          { &EngineSettings::diffusion, 1.0f }, { &EngineSettings::shimmer, 1.0f }, { &EngineSettings::ratio, 4.0f },
                          { &EngineSettings::highcut, 20000.0f }, { &EngineSettings::lowcut, 800.0f } }),
                   with({ { &EngineSettings::size, 0.1f }, { &EngineSettings::predelay, 0.0f }, { &EngineSettings::decay, 1.0f } }) },
        Scenario { "EverySettingGlidesAt96k", 96000.0f, {},
                   with({ { &EngineSettings::decay, 1.0f }, { &EngineSettings::flutter, 1.0f }, { &EngineSettings::blur, 0.0f },
                          { &EngineSettings::damping, 1.0f }, { &EngineSettings::size, 0.4f }, { &EngineSettings::predelay, 250.0f },
                          { &EngineSettings::diffusion, 0.0f }, { &EngineSettings::mod, 1.0f }, { &EngineSettings::highcut, 1000.0f },
                          { &EngineSettings::lowcut, 800.0f } }) }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
