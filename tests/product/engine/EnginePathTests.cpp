// The engine gives the same samples, bit for bit, whichever way it runs: on each of its paths
// (eight lanes where the processor has AVX2, four lanes, and in the build without SSE2 the plain
// four lanes) and whatever the length of the calls, while it is settled, while its size moves and
// while its settings glide, all at once included. Settings change at the same samples in every
// run, as a host's sample-accurate automation changes them; the coefficients of a glide follow on
// the engine's own clock, so where the calls begin does not matter.
#include "product/engine/CloudEngine.h"
#include "support/AudioAnalysis.h"
#include "support/EngineRender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{

using halcyra::CloudEngine;
using halcyra::EngineSettings;

struct Change
{
    size_t at; // sample
    EngineSettings settings;
};

struct Scenario
{
    const char* name;
    float sampleRate;
    EngineSettings start;
    std::vector<Change> changes;

    friend void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }
};

EngineSettings with(std::initializer_list<std::pair<float EngineSettings::*, float>> values, bool freeze = false,
                    EngineSettings settings = {})
{
    for (const auto& [field, value] : values)
        settings.*field = value;
    settings.freeze = freeze;
    return settings;
}

const EngineSettings lively = with({ { &EngineSettings::shimmer, 0.7f }, { &EngineSettings::mod, 0.8f },
                                     { &EngineSettings::flutter, 0.6f }, { &EngineSettings::predelay, 0.0f } });

const Scenario scenarios[] = {
    { "Settled", 48000.0f, lively, {} },
    { "SizeMoving", 44100.0f, lively,
      { { 9001, with({ { &EngineSettings::size, 0.1f } }, false, lively) },
        { 30011, with({ { &EngineSettings::size, 2.5f }, { &EngineSettings::predelay, 120.0f } }, false, lively) } } },
    { "EverySettingGliding", 48000.0f, lively,
      { { 7013, with({ { &EngineSettings::decay, 2.0f }, { &EngineSettings::blur, 1.0f }, { &EngineSettings::damping, 0.9f },
                       { &EngineSettings::diffusion, 0.1f } },
                     false, lively) },
        { 21017, with({ { &EngineSettings::mod, 0.1f }, { &EngineSettings::flutter, 1.0f }, { &EngineSettings::highcut, 3000.0f },
                        { &EngineSettings::lowcut, 500.0f } },
                      false, lively) },
        { 26003, with({ { &EngineSettings::decay, 30.0f }, { &EngineSettings::highcut, 18000.0f } }, false, lively) } } },
    { "SizeGlidesAndFreezeAtOnce", 48000.0f, lively,
      { { 12007, with({ { &EngineSettings::size, 2.8f }, { &EngineSettings::decay, 2.0f }, { &EngineSettings::blur, 0.1f },
                        { &EngineSettings::mod, 1.0f }, { &EngineSettings::highcut, 5000.0f } },
                      true, lively) },
        { 30001, with({ { &EngineSettings::size, 0.3f }, { &EngineSettings::damping, 0.0f }, { &EngineSettings::lowcut, 900.0f },
                        { &EngineSettings::shimmer, 0.2f } },
                      false, lively) } } },
    { "GlidesAt96k", 96000.0f, lively,
      { { 20011, with({ { &EngineSettings::size, 0.6f }, { &EngineSettings::decay, 4.0f }, { &EngineSettings::flutter, 0.0f },
                        { &EngineSettings::ratio, 0.5f } },
                      false, lively) } } },
};

struct Way
{
    const char* name;
    bool wide;
    int callLength; // 0: random lengths from 1 to the engine's largest
};

// Processes a noise burst and its tail in calls of the way's lengths, each change landing on its
// sample (a call ends there).
test::Stereo render(const Scenario& scenario, const Way& way)
{
    const test::FlushDenormals flush;
    CloudEngine engine;
    engine.setWideVectors(way.wide);
    engine.prepare(scenario.sampleRate, scenario.start);
    const auto length = static_cast<size_t>(scenario.sampleRate * 0.8f);
    auto signal = test::noiseBurst(length, length / 4, 0.5f, 21);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> lengths(1, CloudEngine::maxBlock);
    auto change = scenario.changes.begin();
    for (size_t position = 0; position < length;)
    {
        if (change != scenario.changes.end() && change->at == position)
            engine.setSettings((change++)->settings);
        const auto until = change != scenario.changes.end() ? change->at : length;
        const auto wanted = static_cast<size_t>(way.callLength > 0 ? way.callLength : lengths(random));
        const auto n = std::min(wanted, until - position);
        engine.process(signal.left.data() + position, signal.right.data() + position, static_cast<int>(n));
        position += n;
    }
    return signal;
}

class EngineOutput : public ::testing::TestWithParam<Scenario>
{
};

TEST_P(EngineOutput, IsTheSameOnEveryPathAndAtEveryCallLength)
{
    const auto& scenario = GetParam();
    const auto expected = render(scenario, { "four lanes, one sample at a time", false, 1 });
    ASSERT_GT(test::peak(expected.left), 0.01f);

    std::vector<Way> ways;
    for (const auto wide : { false, true })
    {
        if (wide && !halcyra::hasWideVectors())
            continue;
        for (const auto callLength : { 7, 32, 100, 256, 0 })
            ways.push_back({ wide ? "eight lanes" : "four lanes", wide, callLength });
    }
    for (const auto& way : ways)
    {
        SCOPED_TRACE(::testing::Message() << way.name << ", calls of " << (way.callLength > 0 ? std::to_string(way.callLength) : "random lengths"));
        const auto actual = render(scenario, way);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ(actual.left[i], expected.left[i]) << "sample " << i;
            ASSERT_EQ(actual.right[i], expected.right[i]) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, EngineOutput, ::testing::ValuesIn(scenarios),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The three builds of the engine (eight lanes chosen at run time, four lanes only, plain four
// lanes) give these very samples: each build's tests check the same fingerprint of every
// scenario's output. A change to the engine's sound changes them, and then they are measured
// again, on purpose.
uint64_t fingerprint(const test::Stereo& signal)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < signal.size(); ++i)
        for (const auto value : { signal.left[i], signal.right[i] })
        {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof(bits));
            hash = (hash ^ bits) * 1099511628211ull;
        }
    return hash;
}

TEST(EngineOutput, EveryBuildOfTheEngineGivesTheSameSamples)
{
    const uint64_t expected[] = { 14609153608090367386ull, 13935428240579342535ull, 3167629816871702568ull, 9486933048467450300ull,
                                  242681166919680866ull };
    for (size_t s = 0; s < std::size(scenarios); ++s)
        EXPECT_EQ(fingerprint(render(scenarios[s], { "default", true, 256 })), expected[s]) << scenarios[s].name;
}

} // namespace
