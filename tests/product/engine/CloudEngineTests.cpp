#include "product/engine/CloudEngine.h"
#include "product/engine/ShimmerVoice.h"
#include "support/AudioAnalysis.h"
#include "support/EngineRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{

using halcyra::CloudEngine;
using halcyra::EngineSettings;

// Each line holds its longest reachable delay at every rate: tank 3 x 73.3 ms with 7 ms of sine
// and 1.25 x 5.24 ms of flutter, cloud 3 x 331 ms with the flutter, pre-delay 400 ms and the
// chunk that goes in before its reads; and not much more.
TEST(CloudEngine, SizesItsMemoryForTheSampleRate)
{
    struct Case
    {
        float sampleRate;
        int shimmer;
    };
    const Case cases[] = { { 44100.0f, 4096 }, { 48000.0f, 8192 }, { 96000.0f, 16384 }, { 192000.0f, 32768 } };

    CloudEngine engine;
    for (const auto& c : cases)
    {
        engine.prepare(c.sampleRate, {});
        const auto ms = c.sampleRate / 1000.0f;
        const struct
        {
            const char* line;
            int capacity;
            float reach; // samples
        } lines[] = { { "tank", engine.tankCapacity(), (3.0f * 73.3f + 7.0f + 1.25f * 5.24f) * ms + 2.0f },
                      { "cloud", engine.cloudCapacity(), (3.0f * 331.0f + 5.24f) * ms + 2.0f },
                      { "pre-delay", engine.predelayCapacity(), 400.0f * ms + 128.0f + 2.0f } };
        for (const auto& line : lines)
        {
            EXPECT_GE(static_cast<float>(line.capacity), line.reach) << line.line << " at " << c.sampleRate;
            EXPECT_LE(static_cast<float>(line.capacity), line.reach * 1.02f + 256.0f) << line.line << " at " << c.sampleRate;
        }
        EXPECT_EQ(engine.shimmerCapacity(), c.shimmer) << c.sampleRate;
    }

    engine.prepare(48000.0f, {});
    EXPECT_EQ(engine.smearDelay(0, 0), 148); // 3.1 ms
    EXPECT_EQ(engine.smearDelay(1, 5), 1495); // 29.3 ms x 1.063
}

// The lines wrap at what the size and the pre-delay need: the memory the engine works in follows
// them (at 48 kHz and the default size, at most 512 kB), and the same samples come out whatever
// the lengths, through glides that lengthen and shorten the lines chunk by chunk.
TEST(CloudEngine, TheMemoryItWorksInFollowsTheSize)
{
    const test::FlushDenormals flush;
    EngineSettings settings;
    settings.shimmer = 0.5f;
    CloudEngine fitted, whole;
    whole.setLinesFitted(false);
    fitted.prepare(48000.0f, settings);
    whole.prepare(48000.0f, settings);

    auto ours = test::noiseBurst(48000 * 9, 48000, 0.5f, 3);
    auto theirs = ours;
    struct Step
    {
        size_t at;
        float size, predelay;
        std::size_t mostBytes; // touched just before the step
    };
    // The glides move the delays by half a sample a sample at most (a quarter, shorter): from
    // 300 % to 10 % takes nearly four seconds.
    const Step steps[] = { { 48000, 1.0f, 20.0f, 512 * 1024 },  { 60000, 3.0f, 400.0f, 512 * 1024 },
                           { 120000, 0.1f, 0.0f, 1100 * 1024 }, { 336000, 2.0f, 120.0f, 300 * 1024 },
                           { 384000, 1.0f, 20.0f, 1100 * 1024 } };
    // The steps taken at their samples; `beforeChunk(step)` runs before every chunk, with the
    // index of the step about to be taken or -1.
    const auto render = [&](CloudEngine& engine, test::Stereo& signal, const std::function<void(int)>& beforeChunk) {
        auto stepped = settings;
        size_t next = 0;
        test::renderInChunks(engine, signal, 256, [&](size_t offset) {
            const auto stepping = next < std::size(steps) && offset >= steps[next].at;
            beforeChunk(stepping ? static_cast<int>(next) : -1);
            if (stepping)
            {
                stepped.size = steps[next].size;
                stepped.predelay = steps[next].predelay;
                engine.setSettings(stepped);
                ++next;
            }
        });
    };
    std::size_t largest = 0, smallest = fitted.memoryBytes();
    render(fitted, ours, [&](int step) {
        largest = std::max(largest, fitted.touchedBytes());
        smallest = std::min(smallest, fitted.touchedBytes());
        if (step >= 0)
        {
            EXPECT_LE(fitted.touchedBytes(), steps[step].mostBytes) << "before step " << step;
        }
    });
    render(whole, theirs, [](int) {});

    std::cout << "touched: " << smallest / 1024 << " to " << largest / 1024 << " kB; engine object " << sizeof(CloudEngine) / 1024
              << " kB, lines at most " << fitted.memoryBytes() / 1024 << " kB\n";
    EXPECT_LT(smallest, 300u * 1024u);
    EXPECT_GT(largest, 900u * 1024u);
    EXPECT_LE(largest, fitted.memoryBytes() + sizeof(CloudEngine));
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_TRUE(ours.left[i] == theirs.left[i] && ours.right[i] == theirs.right[i]) << "sample " << i;
    EXPECT_GT(test::peak(ours.left), 0.01f);
}

TEST(CloudEngine, DerivedValuesFollowTheSettings)
{
    CloudEngine engine;
    EngineSettings settings;
    settings.size = 0.1f;
    settings.blur = 0.0f;
    settings.damping = 0.0f;
    engine.prepare(48000.0f, settings);
    engine.updateDelays(engine.getSmoothedSize());

    EXPECT_NEAR(engine.tankLength(0) / 48.0f, 2.97f, 1.0e-4f);
    EXPECT_NEAR(engine.tankLength(7) / 48.0f, 7.33f, 1.0e-4f);
    EXPECT_FLOAT_EQ(engine.getCloudWeight(), 0.62f);
    EXPECT_NEAR(engine.getDampCoefficient(), 1.0f - std::exp(-2.0f * 3.14159265f * 20000.0f / 48000.0f), 1.0e-6f);

    settings.size = 5.0f; // limited to 3
    settings.blur = 1.0f;
    settings.damping = 1.0f;
    engine.prepare(48000.0f, settings);
    engine.updateDelays(engine.getSmoothedSize());
    EXPECT_NEAR(engine.tankLength(7) / 48.0f, 219.9f, 1.0e-2f);
    EXPECT_FLOAT_EQ(engine.getCloudWeight(), 0.40f);
    EXPECT_NEAR(engine.getDampCoefficient(), 1.0f - std::exp(-2.0f * 3.14159265f * 1100.0f / 48000.0f), 1.0e-5f);

    for (int i = 0; i < CloudEngine::numTankLines; ++i)
        EXPECT_LT(engine.tankGain(i), 1.0f);
    EXPECT_LT(engine.getCloudGain(0), 1.0f);
}

TEST(CloudEngine, SilenceStaysExactlySilentAfterPrepareAndClear)
{
    CloudEngine engine;
    engine.prepare(48000.0f, {});
    test::Stereo silence(48000);
    test::renderInChunks(engine, silence);
    EXPECT_EQ(test::peak(silence.left), 0.0f);
    EXPECT_EQ(test::peak(silence.right), 0.0f);

    auto burst = test::noiseBurst(24000, 4800, 0.5f, 1);
    test::renderInChunks(engine, burst);
    ASSERT_GT(test::peak(burst.left), 0.0f);

    engine.clear();
    test::Stereo after(48000);
    test::renderInChunks(engine, after);
    EXPECT_EQ(test::peak(after.left), 0.0f);
    EXPECT_EQ(test::peak(after.right), 0.0f);
}

TEST(CloudEngine, TailDiesAwayCompletely)
{
    const test::FlushDenormals flush;
    CloudEngine engine;
    EngineSettings settings;
    settings.decay = 1.0f;
    engine.prepare(48000.0f, settings);

    auto signal = test::noiseBurst(48000 * 16, 4800, 0.5f, 2);
    test::renderInChunks(engine, signal);
    const auto lastSecond = signal.size() - 48000;
    EXPECT_LT(test::peak(signal.left, lastSecond), 1.0e-30f);
    EXPECT_LT(test::peak(signal.right, lastSecond), 1.0e-30f);
}

// Slope of the tail's level (dB per second) over [from, to) seconds, from 10 ms RMS windows.
double decaySlope(const test::Stereo& signal, double sampleRate, double from, double to)
{
    std::vector<double> times, levels;
    const auto window = static_cast<size_t>(sampleRate * 0.01);
    for (auto start = static_cast<size_t>(from * sampleRate); start + window <= static_cast<size_t>(to * sampleRate);
         start += window)
    {
        const auto level = 0.5 * (test::rms(signal.left, start, start + window) + test::rms(signal.right, start, start + window));
        times.push_back(static_cast<double>(start) / sampleRate);
        levels.push_back(test::decibels(level));
    }
    return test::slope(times, levels);
}

// Time of the loudest 10 ms window, in seconds.
double peakTime(const test::Stereo& signal, double sampleRate)
{
    const auto window = static_cast<size_t>(sampleRate * 0.01);
    double loudest = 0.0, when = 0.0;
    for (size_t start = 0; start + window <= signal.size(); start += window)
    {
        const auto level = test::rms(signal.left, start, start + window) + test::rms(signal.right, start, start + window);
        if (level > loudest)
        {
            loudest = level;
            when = static_cast<double>(start) / sampleRate;
        }
    }
    return when;
}

TEST(CloudEngine, LateTailFalls60DecibelsInTheReverbTime)
{
    const test::FlushDenormals flush;
    for (const float decay : { 2.0f, 8.0f })
    {
        CloudEngine engine;
        EngineSettings settings;
        settings.decay = decay;
        engine.prepare(48000.0f, settings);
        engine.setSleepAllowed(false); // the fit reaches 180 dB below the peak, past where it sleeps

        const auto reverbTime = 0.935 * decay;
        auto signal = test::noiseBurst(static_cast<size_t>(48000 * (3.5 * reverbTime)), 2400, 0.5f, 3);
        test::renderInChunks(engine, signal);

        const auto start = peakTime(signal, 48000.0);
        const auto measured = -60.0 / decaySlope(signal, 48000.0, start + reverbTime, start + 3.0 * reverbTime);
        // The all-passes inside the cloud loop lengthen the loop for narrow bands, which then
        // ring a little longer than the broadband design time: a few percent at most.
        EXPECT_GT(measured, 0.98 * reverbTime) << "decay " << decay;
        EXPECT_LT(measured, 1.07 * reverbTime) << "decay " << decay;
    }
}

TEST(CloudEngine, FreezeHoldsTheTailAndIgnoresNewInput)
{
    const test::FlushDenormals flush;
    CloudEngine engine;
    EngineSettings settings;
    settings.flutter = 0.0f;
    settings.mod = 0.0f;
    settings.decay = 4.0f;
    engine.prepare(48000.0f, settings);

    // A low burst: the fixed fractional tank reads interpolate, which slowly darkens a held
    // tail's highs; the level of a low sound must hold.
    auto burst = test::noiseBurst(48000, 9600, 2.0f, 4);
    for (int pass = 0; pass < 4; ++pass) // four one-poles near 150 Hz
    {
        float lowLeft = 0.0f, lowRight = 0.0f;
        for (size_t i = 0; i < burst.size(); ++i)
        {
            burst.left[i] = lowLeft += (burst.left[i] - lowLeft) * 0.02f;
            burst.right[i] = lowRight += (burst.right[i] - lowRight) * 0.02f;
        }
    }
    test::renderInChunks(engine, burst);

    settings.freeze = true;
    engine.setSettings(settings);
    test::Stereo settle(48000 * 2);
    test::renderInChunks(engine, settle);
    const auto held = test::rms(settle.left) + test::rms(settle.right);

    // 25 s frozen, with a loud burst arriving half way through.
    auto frozen = test::noiseBurst(48000 * 25, 0, 0.0f, 5);
    const auto loud = test::noiseBurst(48000, 48000, 0.8f, 6);
    std::copy(loud.left.begin(), loud.left.end(), frozen.left.begin() + 48000 * 12);
    std::copy(loud.right.begin(), loud.right.end(), frozen.right.begin() + 48000 * 12);
    test::renderInChunks(engine, frozen);

    for (size_t second = 0; second < 25; second += 2)
    {
        const auto from = second * 48000, to = from + 2 * 48000;
        const auto level = test::rms(frozen.left, from, to) + test::rms(frozen.right, from, to);
        EXPECT_NEAR(test::decibels(level / held), 0.0, 0.5) << "second " << second;
    }
}

TEST(CloudEngine, FreezeSilencesTheShimmerVoice)
{
    CloudEngine engine;
    EngineSettings settings;
    settings.shimmer = 0.8f;
    engine.prepare(48000.0f, settings);
    auto burst = test::noiseBurst(24000, 12000, 0.5f, 9);
    test::renderInChunks(engine, burst);
    EXPECT_GT(engine.takeShimmerEnergy(), 0.0f);

    settings.freeze = true;
    engine.setSettings(settings);
    test::Stereo fading(4800); // 100 ms: z passes 0.999 after about 280 ms
    test::renderInChunks(engine, fading);
    EXPECT_GT(engine.takeShimmerEnergy(), 0.0f);

    test::Stereo frozen(48000);
    float energy = 0.0f;
    test::renderInChunks(engine, frozen, 256, [&](size_t offset) {
        if (offset >= 24000)
            energy += engine.takeShimmerEnergy();
        else
            engine.takeShimmerEnergy();
    });
    EXPECT_EQ(energy + engine.takeShimmerEnergy(), 0.0f);
    EXPECT_GT(engine.getFreezeAmount(), 0.999f);
}

TEST(CloudEngine, NoShimmerMeansNoShimmerEnergy)
{
    CloudEngine engine;
    engine.prepare(48000.0f, {});
    auto signal = test::noiseBurst(48000, 24000, 0.9f, 7);
    float energy = 0.0f;
    test::renderInChunks(engine, signal, 256, [&](size_t) { energy += engine.takeShimmerEnergy(); });
    energy += engine.takeShimmerEnergy();
    EXPECT_EQ(energy, 0.0f);
}

// Energy of the wet output around `frequency`, for a steady 440 Hz sine with the given shimmer.
double wetEnergyAround(float shimmer, float ratio, double frequency)
{
    CloudEngine engine;
    EngineSettings settings;
    settings.shimmer = shimmer;
    settings.ratio = ratio;
    settings.highcut = 20000.0f;
    engine.prepare(48000.0f, settings);
    auto signal = test::sine(48000 * 3, 440.0, 48000.0, 0.25f);
    test::renderInChunks(engine, signal);
    return test::bandEnergy(signal.left, 48000 * 2, 48000, 48000.0, frequency, 15.0)
           + test::bandEnergy(signal.right, 48000 * 2, 48000, 48000.0, frequency, 15.0);
}

TEST(CloudEngine, ShimmerTransposesByTheInterval)
{
    const struct
    {
        float ratio;
        double frequency;
    } cases[] = { { 2.0f, 880.0 }, { 0.5f, 220.0 } };

    for (const auto& c : cases)
    {
        const auto plain = wetEnergyAround(0.0f, c.ratio, c.frequency);
        const auto shimmering = wetEnergyAround(0.5f, c.ratio, c.frequency);
        EXPECT_GT(shimmering, 30.0 * plain) << "ratio " << c.ratio; // at least 15 dB more energy there
    }
}

TEST(ShimmerVoice, DucksALoudTailToAQuarter)
{
    const auto quiet = halcyra::ShimmerVoice::duckGain(0.25f, 0.1f);
    EXPECT_FLOAT_EQ(quiet, 0.25f);
    EXPECT_FLOAT_EQ(halcyra::ShimmerVoice::duckGain(0.25f, 0.2f), quiet);
    EXPECT_FLOAT_EQ(halcyra::ShimmerVoice::duckGain(0.25f, 0.7f), quiet / 4.0f);
}

TEST(CloudEngine, SettingsThatAreNotNumbersFallBackToDefaults)
{
    CloudEngine engine;
    EngineSettings settings;
    settings.decay = std::numeric_limits<float>::quiet_NaN();
    settings.highcut = std::numeric_limits<float>::infinity();
    settings.size = std::numeric_limits<float>::quiet_NaN();
    engine.prepare(48000.0f, settings);

    auto signal = test::noiseBurst(48000, 4800, 0.5f, 8);
    test::renderInChunks(engine, signal);
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_TRUE(std::isfinite(signal.left[i]) && std::isfinite(signal.right[i])) << i;
    EXPECT_GT(test::peak(signal.left, 24000), 0.0f);
}

} // namespace

namespace
{

TEST(CloudEngine, PreparesAndRunsFrom8kTo384k)
{
    const test::FlushDenormals flush;
    for (const float rate : { 8000.0f, 22050.0f, 192000.0f, 384000.0f })
    {
        CloudEngine engine;
        EngineSettings settings;
        settings.size = 3.0f;
        settings.predelay = 400.0f;
        settings.flutter = 1.0f;
        settings.mod = 1.0f;
        settings.shimmer = 1.0f;
        engine.prepare(rate, settings);

        auto signal = test::noiseBurst(static_cast<size_t>(rate), static_cast<size_t>(rate / 10), 1.0f, 12);
        test::renderInChunks(engine, signal, 256);
        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_TRUE(std::isfinite(signal.left[i]) && std::abs(signal.left[i]) < 100.0f) << rate << " " << i;
        EXPECT_GT(test::peak(signal.left), 0.0f) << rate;
    }
}

} // namespace
