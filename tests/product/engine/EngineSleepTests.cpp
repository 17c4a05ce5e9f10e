// The engine asleep in silence: it falls asleep once its tail is below -140 dBFS, wakes on the
// first louder sample as the engine that never slept (within 1e-6 of full scale), never sleeps
// while frozen or while a setting glides, and sleeps again once every glide has landed.
#include "product/engine/CloudEngine.h"
#include "support/AudioAnalysis.h"
#include "support/EngineRender.h"

#include <gtest/gtest.h>

namespace
{

using halcyra::CloudEngine;
using halcyra::EngineSettings;

// Renders the same signal through both engines, block by block; the largest difference.
float largestDifference(CloudEngine& awake, CloudEngine& sleeper, const test::Stereo& signal)
{
    auto a = signal, b = signal;
    test::renderInChunks(awake, a);
    test::renderInChunks(sleeper, b);
    float worst = 0.0f;
    for (size_t i = 0; i < signal.size(); ++i)
        worst = std::max({ worst, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i]) });
    return worst;
}

TEST(EngineSleep, SleepsInSilenceAndWakesAsTheEngineThatNeverSlept)
{
    const test::FlushDenormals flush;
    struct Case
    {
        const char* what;
        float shimmer;
        bool wide;
    };
    for (const auto& c : { Case { "defaults", 0.0f, true }, Case { "shimmer 50 %", 0.5f, true },
                           Case { "shimmer 50 %, four lanes", 0.5f, false } })
    {
        SCOPED_TRACE(c.what);
        EngineSettings settings;
        settings.decay = 1.5f; // a tail short enough to fall below -140 dBFS within seconds
        settings.shimmer = c.shimmer;
        CloudEngine awake, sleeper;
        for (auto* engine : { &awake, &sleeper })
        {
            engine->prepare(48000.0f, settings);
            engine->setWideVectors(c.wide);
        }
        awake.setSleepAllowed(false);

        EXPECT_EQ(largestDifference(awake, sleeper, test::noiseBurst(48000, 24000, 0.5f, 7)), 0.0f);
        EXPECT_FALSE(sleeper.isAsleep());
        EXPECT_LE(largestDifference(awake, sleeper, test::Stereo(48000 * 12)), CloudEngine::quietLevel);
        ASSERT_TRUE(sleeper.isAsleep());

        // Wakes on the very first louder sample, in the middle of a block, and from there on is
        // the engine that never slept.
        auto wake = test::noiseBurst(48000 * 3, 48000, 0.5f, 11);
        std::fill_n(wake.left.begin(), 100, 0.0f);
        std::fill_n(wake.right.begin(), 100, 0.0f);
        EXPECT_LE(largestDifference(awake, sleeper, wake), 1.0e-6f);
        EXPECT_FALSE(sleeper.isAsleep());
    }
}

TEST(EngineSleep, FrozenOrGlidingItStaysAwake)
{
    const test::FlushDenormals flush;
    EngineSettings settings;
    settings.decay = 1.5f;
    CloudEngine engine;
    engine.prepare(48000.0f, settings);
    auto burst = test::noiseBurst(24000, 24000, 0.5f, 3);
    test::renderInChunks(engine, burst);

    // Frozen, the tail holds for ever: no sleep, however long the silence.
    settings.freeze = true;
    engine.setSettings(settings);
    test::Stereo silence(48000 * 12);
    test::renderInChunks(engine, silence);
    EXPECT_FALSE(engine.isAsleep());
    EXPECT_GT(test::rms(silence.left, silence.size() - 4800, silence.size()), 1.0e-3);

    // Released, it falls asleep once the tail is gone; a setting that glides wakes it.
    settings.freeze = false;
    engine.setSettings(settings);
    test::Stereo more(48000 * 14);
    test::renderInChunks(engine, more);
    ASSERT_TRUE(engine.isAsleep());
    settings.size = 2.0f;
    engine.setSettings(settings);
    test::Stereo block(256);
    test::renderInChunks(engine, block);
    EXPECT_FALSE(engine.isAsleep());
    settings.freeze = true; // and freeze never lets it sleep
    engine.setSettings(settings);
    test::Stereo frozen(48000 * 6);
    test::renderInChunks(engine, frozen);
    EXPECT_FALSE(engine.isAsleep());
}

// A glide of any setting, up or down, lands and lets the engine sleep again in the silence after
// it: a setting that never landed kept it awake for the rest of the session.
TEST(EngineSleep, SleepsAgainOnceAGlideHasLanded)
{
    const test::FlushDenormals flush;
    struct Change
    {
        const char* what;
        float EngineSettings::*setting;
        float to;
    };
    const Change changes[] = {
        { "decay 8 -> 2 s", &EngineSettings::decay, 2.0f },        { "flutter 0.2 -> 0.9", &EngineSettings::flutter, 0.9f },
        { "blur 0.6 -> 1", &EngineSettings::blur, 1.0f },          { "damping 0.35 -> 0.7", &EngineSettings::damping, 0.7f },
        { "diffusion 0.8 -> 0.3", &EngineSettings::diffusion, 0.3f }, { "mod 0.3 -> 0.8", &EngineSettings::mod, 0.8f },
        { "high cut 12 -> 9 kHz", &EngineSettings::highcut, 9000.0f }, { "low cut 60 -> 300 Hz", &EngineSettings::lowcut, 300.0f },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        EngineSettings settings;
        settings.decay = 1.5f; // a tail that falls below -140 dBFS within seconds
        if (change.setting == &EngineSettings::decay)
            settings.decay = 8.0f;
        CloudEngine engine;
        engine.prepare(48000.0f, settings);
        auto burst = test::noiseBurst(24000, 24000, 0.5f, 3);
        test::renderInChunks(engine, burst);

        settings.*change.setting = change.to;
        engine.setSettings(settings);
        test::Stereo silence(48000 * 30);
        test::renderInChunks(engine, silence);
        EXPECT_TRUE(engine.isAsleep());
    }
}

} // namespace
