// velorin-render's automation lanes, through the built tool and plug-in: parameters move when and
// how a DAW would move them, and bad lanes are refused before anything renders.
#include "support/AudioAnalysis.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"
#include "velorin-render/DecayAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{

std::vector<float> readChannel(const juce::File& wav, int channel)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(wav));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> buffer(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return { buffer.getReadPointer(channel), buffer.getReadPointer(channel) + buffer.getNumSamples() };
}

double levelAround(const std::vector<float>& signal, double seconds, double sampleRate)
{
    return test::decibels(test::rms(signal, static_cast<size_t>((seconds - 0.125) * sampleRate),
                                    static_cast<size_t>((seconds + 0.125) * sampleRate)));
}

// A dry 1 kHz sine at -6 dBFS (0.5) with "output" ramping from 0 to -12 dB over the first second:
// the plug-in's 50 ms gain ramp reaches -12 dB 2400 samples after the last point reaches it.
TEST(RenderAutomation, ARampOfOutputReachesItsGainAtTheExpectedSample)
{
    struct Mode
    {
        bool sampleAccurate;
        size_t lastPointHeard; // where the plug-in first hears the lane's last value
    };
    // In host blocks of 512 the last value is heard at the first block that starts after 1 s.
    for (const auto mode : { Mode { true, 48000 }, Mode { false, 48128 } })
    {
        const juce::TemporaryFile wav(".wav");
        juce::StringArray args { "--signal", "sine:1000", "--length", "2", "--tail", "0", "--set", "mix=0",
                                 "--automate", "output=0@0,-12@1", "--output", wav.getFile().getFullPathName() };
        if (mode.sampleAccurate)
            args.add("--sample-accurate");
        const auto run = test::runRenderTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;

        const auto output = readChannel(wav.getFile(), 0);
        const auto target = 0.5f * std::pow(10.0f, -12.0f / 20.0f);
        const auto reached = mode.lastPointHeard + 2400;
        EXPECT_NEAR(test::peak(output, reached, reached + 96), target, 2.0e-3f * target) << mode.sampleAccurate;
        EXPECT_NEAR(test::peak(output, 60000, 60096), target, 2.0e-3f * target) << mode.sampleAccurate;
        EXPECT_NEAR(test::peak(output, 24000 + 2400, 24000 + 2496), 0.5f * std::pow(10.0f, -6.0f / 20.0f), 0.03f * 0.5f)
            << "halfway, -6 dB (a 50 ms ramp behind)";
    }
}

// Freeze switched on at 1 s while noise plays until 3 s: from then on the tail holds its level and
// the later input is not added; without the lane the tail decays.
TEST(RenderAutomation, AFreezeToggleHoldsTheTailFromThatPointOn)
{
    const juce::TemporaryFile frozen(".wav"), plain(".wav");
    const juce::StringArray common { "--signal", "noise", "--length", "3", "--tail", "3", "--set", "mix=100", "--sample-accurate" };

    auto args = common;
    args.addArray({ "--automate", "freeze=0@0,1@1", "--output", frozen.getFile().getFullPathName() });
    auto run = test::runRenderTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    args = common;
    args.addArray({ "--output", plain.getFile().getFullPathName() });
    run = test::runRenderTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto held = readChannel(frozen.getFile(), 0);
    const auto decaying = readChannel(plain.getFile(), 0);
    // The held tail still moves with the modulation, by a dB or two either way.
    const double times[] = { 1.5, 2.0, 2.8, 3.5, 5.0, 5.8 };
    double mean = 0.0;
    for (const auto seconds : times)
        mean += levelAround(held, seconds, 48000.0) / std::size(times);
    for (const auto seconds : times)
        EXPECT_NEAR(levelAround(held, seconds, 48000.0), mean, 3.0) << seconds << " s";
    EXPECT_LT(levelAround(decaying, 5.8, 48000.0), levelAround(decaying, 2.8, 48000.0) - 6.0);
}

double highBandEnergy(const std::vector<float>& signal, double fromSeconds, double toSeconds)
{
    const auto band = velorin_render::octaveBand(signal, 48000.0, 8000.0); // 5.7 to 11.3 kHz
    double worst = -300.0;
    for (auto start = static_cast<size_t>(fromSeconds * 48000.0); start + 2400 <= static_cast<size_t>(toSeconds * 48000.0);
         start += 2400)
    {
        double sum = 0.0;
        for (auto i = start; i < start + 2400; ++i)
            sum += static_cast<double>(band[i]) * band[i];
        worst = std::max(worst, 10.0 * std::log10(sum / 2400.0 + 1.0e-30));
    }
    return worst;
}

// A size glide from 100 to 260 % over two seconds under a sustained 440 Hz sine, wet only: the
// energy above 5.7 kHz in its loudest 50 ms window against that of steady renders at either size.
// A click or a buzz would show there first.
TEST(RenderAutomation, ASizeGlideAddsNoClicks)
{
    const auto render = [](const juce::StringArray& extra)
    {
        const juce::TemporaryFile wav(".wav");
        juce::StringArray args { "--signal", "sine:440", "--length", "5", "--tail", "0", "--set", "mix=100", "--set",
                                 "flutter=0", "--set", "mod=0", "--sample-accurate", "--output", wav.getFile().getFullPathName() };
        args.addArray(extra);
        const auto run = test::runRenderTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return readChannel(wav.getFile(), 0);
    };
    const auto glide = highBandEnergy(render({ "--automate", "size=100@1,260@3" }), 1.0, 4.5);
    const auto steadySmall = highBandEnergy(render({ "--set", "size=100" }), 1.0, 4.5);
    const auto steadyLarge = highBandEnergy(render({ "--set", "size=260" }), 1.0, 4.5);
    std::cout << "energy above 5.7 kHz, loudest 50 ms: glide " << glide << " dB, steady 100 % " << steadySmall
              << " dB, steady 260 % " << steadyLarge << " dB\n";
    EXPECT_LE(glide, std::max(steadySmall, steadyLarge) + 6.0);
}

// Lanes a user can get wrong are refused with a clear message, before anything renders.
TEST(RenderAutomation, BadLanesAreRefusedBeforeRendering)
{
    const std::pair<const char*, const char*> lanes[] = {
        { "nothing=1@0", "no parameter nothing" },
        { "size", "ID=VALUE@SECONDS" },
        { "size=", "ID=VALUE@SECONDS" },
        { "size=abc@1", "not VALUE@SECONDS" },
        { "size=100@soon", "not VALUE@SECONDS" },
        { "size=100", "not VALUE@SECONDS" },
        { "size=nan@0", "not VALUE@SECONDS" },
        { "size=1e999@0", "not VALUE@SECONDS" },
        { "size=100@-1", "not VALUE@SECONDS" },
        { "size=100@2,200@1", "must not go backwards" },
        { "=100@0", "ID=VALUE@SECONDS" },
    };
    for (const auto& [lane, message] : lanes)
    {
        const juce::TemporaryFile wav(".wav");
        const auto run = test::runRenderTool({ "--automate", lane, "--output", wav.getFile().getFullPathName() });
        EXPECT_EQ(run.exitCode, 1) << lane;
        EXPECT_TRUE(run.output.contains(message)) << lane << ": " << run.output;
        EXPECT_FALSE(wav.getFile().existsAsFile()) << lane;
    }
}

} // namespace
