// velorin-render's decay analysis against signals whose answer is known, and on the plug-in's own
// renders: what docs/measurements.md says about the measured decay comes from here.
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"
#include "velorin-render/DecayAnalysis.h"

#include <cmath>
#include <numbers>
#include <numeric>

namespace
{

using velorin_render::analyseDecay;
using velorin_render::DecayReport;

// A flat spectrum falling by 60 dB in `t60` seconds, at -6 dBFS RMS to begin with. The spectrum is
// a sine at every multiple of 48000 / 4096 Hz with random phases, so that every octave band holds
// the same energy in every period of 4096 samples, and its decay curve is the exponential itself
// rather than a noisy estimate of it.
std::vector<float> exponentialDecay(double t60, double sampleRate, double seconds, int seed)
{
    constexpr int period = 4096;
    juce::Random random(seed);
    std::vector<double> cycle(period, 0.0);
    for (int bin = 1; bin < period / 2; ++bin)
    {
        const auto phase = 2.0 * std::numbers::pi * random.nextDouble();
        for (int i = 0; i < period; ++i)
            cycle[static_cast<size_t>(i)] += std::cos(2.0 * std::numbers::pi * bin * i / period + phase);
    }
    const auto rms = std::sqrt(std::inner_product(cycle.begin(), cycle.end(), cycle.begin(), 0.0) / period);

    std::vector<float> signal(static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        const auto t = static_cast<double>(i) / sampleRate;
        signal[i] = static_cast<float>(0.5 * cycle[i % period] / rms * std::pow(10.0, -3.0 * t / t60));
    }
    return signal;
}

struct KnownDecay
{
    double t60;
    double sampleRate;
};

class AnalysisOfAKnownDecay : public ::testing::TestWithParam<KnownDecay>
{
};

TEST_P(AnalysisOfAKnownDecay, ReadsItsReverbTimeInEveryBand)
{
    const auto [t60, sampleRate] = GetParam();
    const auto report = analyseDecay({ exponentialDecay(t60, sampleRate, 2.2 * t60, 1), exponentialDecay(t60, sampleRate, 2.2 * t60, 2) },
                                     sampleRate);

    ASSERT_EQ(report.channels.size(), 2u);
    for (const auto& channel : report.channels)
    {
        ASSERT_EQ(channel.bands.size(), 8u); // the whole band and seven octaves
        for (const auto& band : channel.bands)
        {
            ASSERT_TRUE(band.t30.seconds.has_value()) << band.centre << " Hz";
            EXPECT_NEAR(*band.t30.seconds, t60, 0.02 * t60) << band.centre << " Hz";
            // Shorter stretches of the curve see more of the 85 ms period's ripple.
            EXPECT_NEAR(*band.t20.seconds, t60, 0.03 * t60) << band.centre << " Hz";
            EXPECT_NEAR(*band.edt.seconds, t60, 0.1 * t60) << band.centre << " Hz";
            EXPECT_TRUE(band.t30.reliable) << band.centre << " Hz, correlation " << band.t30.correlation;
        }
        ASSERT_TRUE(channel.below60.has_value());
        EXPECT_NEAR(*channel.below60, t60 * (60.0 - 6.02) / 60.0, 0.02 * t60); // from -6 dBFS
    }
    ASSERT_TRUE(report.tailCorrelation.has_value());
    EXPECT_LT(std::abs(*report.tailCorrelation), 0.05); // two sets of phases
}

INSTANTIATE_TEST_SUITE_P(Decays, AnalysisOfAKnownDecay,
                         ::testing::Values(KnownDecay { 0.6, 48000.0 }, KnownDecay { 2.5, 48000.0 }, KnownDecay { 4.0, 44100.0 }),
                         [](const ::testing::TestParamInfo<KnownDecay>& decay)
                         {
                             return "T60_" + std::to_string(static_cast<int>(decay.param.t60 * 1000.0)) + "ms_"
                                    + std::to_string(static_cast<int>(decay.param.sampleRate));
                         });

bool hasNoNumberThatIsNot(const juce::String& json)
{
    return !json.containsIgnoreCase("nan") && !json.containsIgnoreCase("inf");
}

TEST(DecayAnalysis, APureDelayHasNoDecayToMeasure)
{
    std::vector<float> delayed(48000, 0.0f);
    delayed[4800] = 0.5f;
    const auto report = analyseDecay({ delayed, delayed }, 48000.0);

    const auto& channel = report.channels[0];
    EXPECT_FALSE(channel.silent);
    EXPECT_NEAR(channel.peak, 0.5, 1.0e-9);
    for (const auto& band : channel.bands)
    {
        EXPECT_FALSE(band.t30.reliable) << band.centre;
        EXPECT_FALSE(band.t30.seconds.has_value() && *band.t30.seconds > 0.2) << band.centre;
    }
    // The impulse is gone within its own 10 ms window.
    ASSERT_TRUE(channel.below60.has_value());
    EXPECT_NEAR(*channel.below60, 0.11, 1.0e-9);
    const auto json = juce::JSON::toString(velorin_render::toJson(report));
    EXPECT_TRUE(hasNoNumberThatIsNot(json)) << json;
}

TEST(DecayAnalysis, SilenceIsReportedNotDividedByZero)
{
    const auto report = analyseDecay({ std::vector<float>(48000, 0.0f), std::vector<float>(48000, 0.0f) }, 48000.0);

    for (const auto& channel : report.channels)
    {
        EXPECT_TRUE(channel.silent);
        EXPECT_TRUE(channel.bands.empty());
        EXPECT_EQ(channel.rms, 0.0);
        EXPECT_EQ(channel.below60, std::optional<double>(0.0));
    }
    EXPECT_FALSE(report.tailCorrelation.has_value());
    EXPECT_TRUE(velorin_render::formatTable(report).contains("silent"));
    const auto json = juce::JSON::toString(velorin_render::toJson(report));
    EXPECT_TRUE(hasNoNumberThatIsNot(json)) << json;
}

// The plug-in's own decay, measured: T30 of the whole band (wet only, defaults, an impulse) against
// the "decay" setting. The tank loses 60 dB in 0.935 x decay; the cloud loop and the damping
// shorten what is heard a little more.
TEST(DecayAnalysis, TheMeasuredT30FollowsTheDecaySetting)
{
    for (const auto decay : { 1.0, 6.0, 20.0, 60.0 })
    {
        const juce::TemporaryFile json(".json");
        const auto run = test::runRenderTool({ "--set", "mix=100", "--set", "decay=" + juce::String(decay), "--tail",
                                               juce::String(decay * 1.6 + 2.0), "--analyze", "--json",
                                               json.getFile().getFullPathName() });
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto parsed = juce::JSON::parse(json.getFile());
        const auto t30 = parsed["channels"][0]["bands"][0]["t30"];
        const auto measured = static_cast<double>(t30["seconds"]);
        std::cout << "decay " << decay << " s: T30 " << measured << " s (correlation "
                  << static_cast<double>(t30["correlation"]) << "), 1 kHz T30 "
                  << static_cast<double>(parsed["channels"][0]["bands"][4]["t30"]["seconds"]) << " s\n";
        EXPECT_GT(measured, 0.75 * decay) << decay;
        EXPECT_LT(measured, 1.15 * decay) << decay;
    }
}

// The pictures docs/measurements.md shows: an analysis of "Init" and of a long program.
TEST(DecayAnalysis, DrawsThePlotsOfInitAndALongProgram)
{
    const auto outputDir = juce::File(VELORIN_TEST_OUTPUT_DIR);
    const std::pair<const char*, const char*> programs[] = { { "Init", "12" }, { "Deep Overcast", "50" } };
    for (const auto& [program, tail] : programs)
    {
        const auto picture = outputDir.getChildFile("analysis-" + juce::String(program).toLowerCase().replace(" ", "-") + ".png");
        picture.deleteFile();
        const auto run = test::runRenderTool({ "--program", program, "--set", "mix=100", "--tail", tail, "--analyze",
                                               "--plot", picture.getFullPathName() });
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.output.contains("T30")) << run.output;
        const auto image = juce::ImageFileFormat::loadFrom(picture);
        ASSERT_TRUE(image.isValid()) << picture.getFullPathName();
        EXPECT_EQ(image.getWidth(), 1400);
        EXPECT_EQ(image.getHeight(), 1000);
    }
}

} // namespace
