/*
 * Renders noise and other signals through whole processors and checks the samples, meters and
 * memory that result. In the fixture, tests set parameters in plain units, call prepare, then run
 * a signal that processBlock overwrites in place, so a test that compares with the input copies it
 * first. The order of calls matters: a mix set before prepare holds from the first sample, while
 * one set afterwards ramps. Tests that need several processors, or an unprepared one, build their
 * own.
 */
#include "product/Halcyra.h"
#include "support/AudioAnalysis.h"
#include "support/EngineRender.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace
{

// Runs the signal through processBlock in host blocks of the given sizes (repeated).
void runBlocks(juce::AudioProcessor& processor, test::Stereo& signal, std::vector<int> blockSizes)
{
    juce::MidiBuffer midi;
    size_t offset = 0;
    for (size_t b = 0; offset < signal.size(); ++b)
    {
        // The size list repeats until the signal is used up, and the last block is cut to what is
        // left: 48000 samples in blocks of 512 are 93 full blocks and one of 384. The list must
        // not be empty and must hold a positive size, or the loop could not advance.
        const auto n = std::min(static_cast<size_t>(blockSizes[b % blockSizes.size()]), signal.size() - offset);
        // The buffer only refers to these pointers, so processBlock writes its output straight
        // into the caller's signal.
        float* channels[] = { signal.left.data() + offset, signal.right.data() + offset };
        juce::AudioBuffer<float> block(channels, 2, static_cast<int>(n));
        processor.processBlock(block, midi);
        offset += n;
    }
}

// Parameters take values from 0 to 1, so the plain value (per cent, dB, Hz) goes through the
// parameter's own range first. The id must exist, as the pointer is used unchecked.
void setPlain(halcyra::Halcyra& processor, const char* id, float plain)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
}

class HalcyraAudio : public ::testing::Test
{
protected:
    void set(const char* id, float plain) { setPlain(processor, id, plain); }

    void prepare(double sampleRate = 48000.0)
    {
        processor.setRateAndBufferSizeDetails(sampleRate, 4096);
        processor.prepareToPlay(sampleRate, 4096);
    }

    void run(test::Stereo& signal, std::vector<int> blockSizes) { runBlocks(processor, signal, std::move(blockSizes)); }

    halcyra::Halcyra processor;
};

TEST_F(HalcyraAudio, DryOnlyReturnsTheInputBitForBit)
{
    set("mix", 0.0f);
    set("output", 0.0f);
    // Preparing after the two settings leaves no ramp to run, so even the first samples must equal
    // the input.
    prepare();
    auto signal = test::noiseBurst(48000, 48000, 0.7f, 21);
    const auto input = signal;
    run(signal, { 512 });
    EXPECT_EQ(signal.left, input.left);
    EXPECT_EQ(signal.right, input.right);
}

// The same input with the same parameter changes at the same samples gives the same output, bit
// for bit, whatever blocks the host sends (an offline bounce is what the user heard): while the
// size glides, while settings glide and while mix and output ramp.
TEST_F(HalcyraAudio, HostBlocksOfAnySizeGiveTheSameSamples)
{
    const auto input = test::noiseBurst(48000, 12000, 0.5f, 22);
    // The signal is cut here so that the parameter changes land on the same sample for every block
    // list. 20011 is no multiple of 512: 39 blocks reach 19968 and a short one of 43 ends the
    // first part.
    constexpr size_t changeAt = 20011;
    // Each call builds a fresh processor, so no tail or glide carries over from the previous block
    // list. Only the left channel is returned and compared.
    const auto outputFor = [&input](std::vector<int> blocks) {
        halcyra::Halcyra fresh;
        setPlain(fresh, "size", 250.0f);
        fresh.setRateAndBufferSizeDetails(48000.0, 4096);
        fresh.prepareToPlay(48000.0, 4096);
        setPlain(fresh, "size", 40.0f); // a size glide from the first block on
        auto signal = input;
        test::Stereo before(changeAt), after(signal.size() - changeAt);
        std::copy_n(signal.left.begin(), changeAt, before.left.begin());
        std::copy_n(signal.right.begin(), changeAt, before.right.begin());
        std::copy(signal.left.begin() + changeAt, signal.left.end(), after.left.begin());
        std::copy(signal.right.begin() + changeAt, signal.right.end(), after.right.begin());
        runBlocks(fresh, before, blocks);
        // Only the first entry names its type; the others are built as the same pair, so whichever
        // entry comes first has to spell it out.
        for (const auto& [id, value] : { std::pair { "blur", 95.0f }, { "decay", 2.0f }, { "highcut", 9000.0f },
                                         { "damping", 70.0f }, { "mix", 60.0f }, { "output", -6.0f } })
            setPlain(fresh, id, value);
        runBlocks(fresh, after, blocks);
        before.left.insert(before.left.end(), after.left.begin(), after.left.end());
        return before.left;
    };

    const auto expected = outputFor({ 512 });
    // Two silent outputs would also be equal, so the reference has to be audible first.
    ASSERT_GT(test::peak(expected), 0.01f);
    std::vector<int> random;
    // A fixed seed gives the same block sizes on each run, so a failure can be repeated.
    std::mt19937 generator(3);
    for (int i = 0; i < 500; ++i)
        random.push_back(std::uniform_int_distribution<int>(1, 4096)(generator));
    for (const auto& blocks : std::vector<std::vector<int>> { { 1 }, { 7 }, { 32 }, { 100 }, { 4096 }, { 256, 256, 88 }, random })
    {
        const auto actual = outputFor(blocks);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "blocks of " << blocks[0] << (blocks.size() > 1 ? " and more" : "") << ", sample " << i;
    }
}

TEST_F(HalcyraAudio, MixRampReachesItsTargetInFiftyMilliseconds)
{
    set("mix", 40.0f);
    prepare();
    // Both engines start from the same settings, so the twin has to be prepared before the mix
    // changes below.
    halcyra::CloudEngine engine; // a twin of the processor's engine gives the wet signal
    engine.prepare(48000.0f, processor.currentSettings());

    set("mix", 100.0f);
    auto signal = test::noiseBurst(4800, 4800, 0.5f, 23);
    auto wet = signal;
    const auto dry = signal;
    // One call of 4800 samples, more than the 4096 announced in prepare, holds the whole ramp and
    // what follows it.
    run(signal, { 4800 });
    test::renderInChunks(engine, wet);

    const int ramp = 2400; // floor(0.05 x 48000)
    // The output is dry + mix x (wet - dry); solving for mix reads the ramp back from the samples.
    const auto mixAt = [&](size_t i) {
        return (signal.left[i] - dry.left[i]) / (wet.left[i] - dry.left[i]);
    };
    // The first sample already takes one step of 0.6 / 2400 = 0.00025, so it has a mix of 0.40025.
    EXPECT_NEAR(mixAt(0), 0.4 + 0.6 / ramp, 1.0e-3);
    EXPECT_NEAR(mixAt(ramp / 2), 0.7, 1.0e-3);
    // Sample 2399 takes the 2400th step and reaches the target. The comparison is exact from
    // there, so it repeats the mixing arithmetic: in floats, (wet - dry) + dry need not equal wet.
    for (size_t i = ramp - 1; i < signal.size(); ++i)
        ASSERT_EQ(signal.left[i], (wet.left[i] - dry.left[i]) * 1.0f + dry.left[i]) << i;
    // Sample 2397 has taken 2398 steps, a mix of 0.9995, so a ramp that ended early would fail
    // here.
    EXPECT_LT(mixAt(ramp - 3), 0.9999);
}

// The rate the engine runs at for each rate a host may set up: its own up to 768 kHz, 768 kHz
// above (which bounds what preparation allocates), 48 kHz for what is not a rate; the samples
// stay finite at every one.
TEST(HalcyraRates, EveryRateAHostSetsUpGivesFiniteSamplesInBoundedMemory)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> rates[] = { { 44100.0, 44100.0 }, { 1.0, 1.0 },        { 768000.0, 768000.0 },
                                                { 10.0e6, 768000.0 }, { 0.0, 48000.0 },  { -44100.0, 48000.0 },
                                                { nan, 48000.0 },     { inf, 48000.0 },  { -inf, 48000.0 } };
    for (const auto& [host, expected] : rates)
    {
        SCOPED_TRACE(host);
        EXPECT_EQ(halcyra::Halcyra::supportedSampleRate(host), expected);
        halcyra::Halcyra processor;
        // The processor gets the host's raw rate, NaN and infinities included, so the replacement
        // has to happen inside it.
        processor.setRateAndBufferSizeDetails(host, 512);
        processor.prepareToPlay(host, 512);
        EXPECT_LE(processor.getEngine().memoryBytes(), 24u * 1024u * 1024u);
        auto signal = test::noiseBurst(4096, 2048, 0.5f, 26);
        runBlocks(processor, signal, { 512 });
        for (size_t i = 0; i < signal.size(); ++i)
            ASSERT_TRUE(std::isfinite(signal.left[i]) && std::isfinite(signal.right[i])) << i;
    }
}

TEST_F(HalcyraAudio, BadInputSamplesDoNotPoisonTheTail)
{
    prepare();
    auto signal = test::noiseBurst(48000 * 2, 48000, 0.5f, 24);
    // A NaN that entered a feedback path would circulate for good. These 100 samples straddle two
    // host blocks, 512 to 1023 and 1024 to 1535.
    for (size_t i = 1000; i < 1100; ++i)
    {
        signal.left[i] = std::numeric_limits<float>::quiet_NaN();
        signal.right[i] = i % 2 == 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    run(signal, { 512 });
    for (size_t i = 4096; i < signal.size(); ++i)
        ASSERT_TRUE(std::isfinite(signal.left[i]) && std::isfinite(signal.right[i])) << i;
    // Silence is finite too, so the reverb must still be sounding.
    EXPECT_GT(test::peak(signal.left, 48000), 0.0f);
}

TEST_F(HalcyraAudio, MetersFollowTheWetSignalAndStayZeroWithoutShimmer)
{
    prepare();
    auto signal = test::noiseBurst(48000, 12000, 0.5f, 25);
    run(signal, { 512 });

    const auto& meters = processor.getMeters();
    // 48000 samples give 100 points, one for each 480 samples, whatever the host's block size.
    EXPECT_EQ(meters.writeCount.load(), 100);
    float loudest = 0.0f;
    for (int k = 0; k < 100; ++k)
    {
        loudest = std::max(loudest, meters.wetHistory[static_cast<size_t>(k)].load());
        ASSERT_EQ(meters.shimmerHistory[static_cast<size_t>(k)].load(), 0.0f) << k;
    }
    EXPECT_GT(loudest, 0.01f);

    set("shimmer", 60.0f);
    auto more = test::noiseBurst(48000, 12000, 0.5f, 26);
    run(more, { 512 });
    // The second run writes points 100 to 199, so 150 lies in the middle of the part with shimmer.
    EXPECT_GT(meters.shimmerHistory[150].load(), 0.0f);
}

TEST_F(HalcyraAudio, ResetSilencesTheTailButKeepsTheMeters)
{
    prepare();
    auto signal = test::noiseBurst(24000, 12000, 0.5f, 27);
    run(signal, { 512 });
    const auto written = processor.getMeters().writeCount.load();

    // Only reset comes between the two runs, with no new preparation. Full mix then leaves no dry
    // signal in the output, and any tail left in the engine would show as a peak above zero.
    processor.reset();
    set("mix", 100.0f);
    test::Stereo silence(24000);
    run(silence, { 512 });
    EXPECT_EQ(test::peak(silence.left), 0.0f);
    EXPECT_EQ(test::peak(silence.right), 0.0f);
    // 24000 samples add 50 points at 480 samples each: the count goes on from where it was instead
    // of starting again.
    EXPECT_EQ(processor.getMeters().writeCount.load(), written + 50);
}

} // namespace

namespace
{

TEST(HalcyraUnprepared, ProcessingBeforePreparationPassesTheInputThrough)
{
    halcyra::Halcyra processor; // the host never called prepareToPlay
    juce::AudioBuffer<float> buffer(2, 512);
    // The right channel runs one sample ahead of the left, so swapped or merged channels would
    // fail the comparison.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>(i + ch)));
    juce::AudioBuffer<float> input;
    input.makeCopyOf(buffer);

    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), input.getSample(ch, i)) << ch << ":" << i;

    processor.prepareToPlay(48000.0, 512); // and once prepared, the cloud starts
    processor.getParameterState().getParameter("mix")->setValueNotifyingHost(1.0f);
    // The same buffer goes round 20 times, each output being the next input, which gives the cloud
    // 10240 samples to build up.
    for (int block = 0; block < 20; ++block)
        processor.processBlock(buffer, midi);
    EXPECT_NE(buffer.getSample(0, 100), input.getSample(0, 100));
}

} // namespace
