#include "support/AnyLibraryAllocationCounter.h"
#include "support/AudioAnalysis.h"
#include "support/DesktopMouse.h"
#include "support/HostFixture.h"
#include "support/MessagePump.h"

// The VST3 SDK's interfaces, for calling the plug-in the way a raw host would.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor", "-Wshadow", "-Wconversion", "-Wsign-conversion",
                                    "-Wold-style-cast", "-Wzero-as-null-pointer-constant", "-Wextra-semi")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cfloat>
#include <thread>
#include <limits>

namespace
{

using HostAudio = test::HostFixture;

juce::AudioBuffer<float> noise(int samples, int seed, float level = 0.5f)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(2, samples);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, level * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

std::vector<float> channel(const juce::AudioBuffer<float>& buffer, int index)
{
    return { buffer.getReadPointer(index), buffer.getReadPointer(index) + buffer.getNumSamples() };
}

// "0 dB" reaches the plug-in as a normalised float, a couple of millionths of a dB away from unity.
constexpr float unityGainTolerance = 1.0e-6f;

TEST_F(HostAudio, DryOnlyPassesTheInputThrough)
{
    host->setFromText("mix", "0");
    host->setFromText("output", "0");
    auto settle = noise(9600, 2);
    host->process(settle); // past the 50 ms mix ramp

    auto buffer = noise(48000, 3);
    const auto original = noise(48000, 3);
    host->process(buffer);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_NEAR(buffer.getSample(c, i), original.getSample(c, i), unityGainTolerance) << "channel " << c << " sample " << i;
}

TEST_F(HostAudio, MonoInputIsHeardOnBothChannels)
{
    auto& plugin = host->instance();
    plugin.releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(juce::AudioChannelSet::mono());
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(plugin.setBusesLayout(layout));
    plugin.prepareToPlay(48000.0, 512);
    host->setFromText("mix", "0");

    auto buffer = noise(48000, 5);
    const auto original = noise(48000, 5);
    host->process(buffer);

    for (int i = 4800; i < buffer.getNumSamples(); ++i)
    {
        ASSERT_NEAR(buffer.getSample(0, i), original.getSample(0, i), unityGainTolerance) << i;
        ASSERT_NEAR(buffer.getSample(1, i), original.getSample(0, i), unityGainTolerance) << i;
    }
}

// The same input with the same parameter changes at the same samples gives the same output, bit
// for bit, whatever blocks the host sends: an offline bounce is what the user heard, while
// settings glide included.
TEST_F(HostAudio, TheSameSamplesAtAnyHostBlockSize)
{
    const auto input = noise(48000, 31);
    constexpr int changeAt = 20011;
    const auto render = [&](const std::vector<int>& blocks) {
        load(48000.0, 4096);
        host->setFromText("size", "250"); // glides from the first block on
        auto output = input;
        size_t next = 0;
        for (int start = 0; start < output.getNumSamples();)
        {
            if (start == changeAt)
                for (const auto& [id, value] : { std::pair { "blur", "95" }, { "decay", "2" }, { "highcut", "9000" },
                                                 { "damping", "70" }, { "mix", "60" } })
                    host->setFromText(id, value);
            const auto until = start < changeAt ? changeAt : output.getNumSamples();
            const auto length = std::min(blocks[next++ % blocks.size()], until - start);
            juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), 2, start, length);
            host->process(block);
            start += length;
        }
        return channel(output, 0);
    };

    const auto expected = render({ 512 });
    ASSERT_GT(test::peak(expected), 0.01f);
    std::vector<int> random;
    juce::Random generator(9);
    for (int i = 0; i < 400; ++i)
        random.push_back(1 + generator.nextInt(4096));
    for (const auto& blocks : std::vector<std::vector<int>> { { 1 }, { 7 }, { 32 }, { 100 }, { 4096 }, random })
    {
        const auto actual = render(blocks);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "blocks of " << blocks[0] << (blocks.size() > 1 ? " and more" : "") << ", sample " << i;
    }
}

// The largest finite samples, for 200 samples on both channels, leave a tail that stays finite
// through silence and a program change (they made every later sample NaN). Wet only, so that
// the dry path, which keeps the input as it is, does not carry them to the output.
TEST_F(HostAudio, HugeFiniteInputNeverPoisonsTheTail)
{
    host->setFromText("mix", "100");
    auto huge = noise(2048, 47);
    for (int c = 0; c < 2; ++c)
        for (int i = 100; i < 300; ++i)
            huge.setSample(c, i, i % 2 == 0 ? FLT_MAX : -FLT_MAX);
    host->process(huge);
    const auto expectFinite = [](const juce::AudioBuffer<float>& block, const char* when) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(block.getSample(c, i))) << when << ", channel " << c << ", sample " << i;
    };
    expectFinite(huge, "during");

    juce::AudioBuffer<float> silence(2, 48000 * 3);
    silence.clear();
    host->process(silence);
    expectFinite(silence, "in the silence after");
    ASSERT_TRUE(host->chooseProgram(3));
    auto later = noise(48000, 48);
    host->process(later);
    expectFinite(later, "after a program change");
    EXPECT_GT(later.getMagnitude(0, 24000, 24000), 0.0f);
}

TEST_F(HostAudio, ImpulseGrowsASmoothDenseDecorrelatedTail)
{
    host->setFromText("mix", "100");
    host->flushParameters();
    auto settle = noise(4800, 6, 0.0f);
    host->process(settle);

    const int rate = 48000, seconds = 14;
    juce::AudioBuffer<float> buffer(2, rate * seconds);
    buffer.clear();
    buffer.setSample(0, 0, 1.0f);
    buffer.setSample(1, 0, 1.0f);
    host->process(buffer);
    const auto left = channel(buffer, 0), right = channel(buffer, 1);

    // Dense and smooth: once the early echoes have merged (half a second), every 10 ms window
    // up to 3 s carries sound with a noise-like crest factor (no clicks), and 50 ms levels
    // change gently.
    double previousLevel = 0.0;
    for (size_t start = static_cast<size_t>(rate / 2); start < static_cast<size_t>(3 * rate); start += 480)
    {
        const auto level = test::rms(left, start, start + 480);
        ASSERT_GT(level, 1.0e-4) << "gap at " << start;
        const auto crest = start < static_cast<size_t>(rate) ? 8.0 : 6.0; // the cloud's early grains are sparser
        EXPECT_LT(test::peak(left, start, start + 480), crest * level) << "click near " << start;
        if (start % 2400 == 0)
        {
            const auto level50 = test::rms(left, start, start + 2400);
            if (previousLevel > 0.0)
            {
                EXPECT_LT(std::abs(test::decibels(level50 / previousLevel)), 3.0) << start;
            }
            previousLevel = level50;
        }
    }

    // Decaying: each second after the first is quieter than the one before.
    for (int second = 2; second < 10; ++second)
        EXPECT_LT(test::rms(left, static_cast<size_t>(second * rate), static_cast<size_t>((second + 1) * rate)),
                  test::rms(left, static_cast<size_t>((second - 1) * rate), static_cast<size_t>(second * rate)))
            << "second " << second;

    // No DC: the mean of the tail is tiny next to its level.
    double sum = 0.0;
    for (size_t i = 0; i < static_cast<size_t>(4 * rate); ++i)
        sum += left[i] + right[i];
    EXPECT_LT(std::abs(sum / (8.0 * rate)), 0.01 * test::rms(left, 0, static_cast<size_t>(4 * rate)));

    EXPECT_LT(test::correlation(left, right, 4800, static_cast<size_t>(4 * rate)), 0.5);

    // The decayed tail is made of normal numbers or zeros, never subnormals.
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_TRUE(left[i] == 0.0f || std::abs(left[i]) >= FLT_MIN) << i;
        ASSERT_TRUE(right[i] == 0.0f || std::abs(right[i]) >= FLT_MIN) << i;
    }
}

struct SweepCase
{
    double sampleRate;
    int blockSize; // 0: randomly varying sizes
    bool editorOpen = false; // the editor open on the desktop and repainting meanwhile
};

class HostSweep : public ::testing::TestWithParam<SweepCase>
{
};

// Every parameter automated to random values, loud noise and silence: the output stays finite,
// never subnormal and bounded.
TEST_P(HostSweep, StaysFiniteAndBounded)
{
    const auto& sweep = GetParam();
    const auto maximumBlock = sweep.blockSize > 0 ? sweep.blockSize : 1024;
    juce::String error;
    auto host = velorin_host::HostedPlugin::load(test::builtBundle(), sweep.sampleRate, maximumBlock, error);
    ASSERT_NE(host, nullptr) << error;

    auto& plugin = host->instance();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (sweep.editorOpen)
    {
#if !JUCE_WINDOWS
        test::ignoreXErrors();
#endif
        editor.reset(plugin.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }
    juce::Random random(static_cast<juce::int64>(sweep.sampleRate) + sweep.blockSize);
    const auto total = static_cast<int>(sweep.sampleRate * 0.6);
    auto buffer = noise(total, 9, 1.0f);
    buffer.clear(static_cast<int>(total * 0.5), total - static_cast<int>(total * 0.5));

    juce::MidiBuffer midi;
    int sinceChange = 32;
    float loudest = 0.0f;
    for (int start = 0; start < total;)
    {
        const auto size = std::min(total - start, sweep.blockSize > 0 ? sweep.blockSize : 1 + random.nextInt(1024));
        if (sinceChange >= 32)
        {
            for (int i = 0; i < 15; ++i)
                plugin.getParameters()[i]->setValueNotifyingHost(random.nextFloat());
            sinceChange = 0;
        }

        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, start, size);
        plugin.processBlock(block, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < size; ++i)
            {
                const auto x = block.getSample(c, i);
                ASSERT_TRUE(std::isfinite(x)) << "sample " << start + i;
                ASSERT_TRUE(x == 0.0f || std::abs(x) >= FLT_MIN) << "subnormal at " << start + i;
                loudest = std::max(loudest, std::abs(x));
            }
        start += size;
        sinceChange += size;
        if (editor != nullptr && (start / 2048) != ((start - size) / 2048))
            test::pumpMessages(1); // the editor's refresh and the parameter changes reach it
    }
    EXPECT_LT(test::decibels(loudest), 40.0);
    if (editor != nullptr)
    {
        test::pumpMessages(150); // the X events of the window before it goes
        editor.reset();
    }
}

std::vector<SweepCase> sweepCases()
{
    std::vector<SweepCase> cases;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 8000.0, 192000.0 })
        for (const int block : { 1, 64, 256, 512, 1024, 0 })
            cases.push_back({ rate, block });
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int block : { 64, 0 })
            cases.push_back({ rate, block, true });
    cases.push_back({ 48000.0, 1, true });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, HostSweep, ::testing::ValuesIn(sweepCases()), [](const auto& testInfo) {
    return std::to_string(static_cast<int>(testInfo.param.sampleRate)) + "Hz_"
           + (testInfo.param.blockSize > 0 ? std::to_string(testInfo.param.blockSize) : std::string("Random"))
           + (testInfo.param.editorOpen ? "_EditorOpen" : "");
});

} // namespace

namespace
{

// A host that skips preparation and calls process on the plug-in's audio processor interface
// straight away must get the dry signal or silence, not a crash: with nothing set up, with only
// the processing set-up (which JUCE's client passes on without preparing the plug-in), and with
// only activation (which prepares it for a rate and block size of 0). JUCE's client answers all
// three with silence; the processor's own pass-through before preparation is tested in-process.
enum class Skipped
{
    everything,
    activation,
    setup
};

class HostWithoutPreparation : public ::testing::TestWithParam<Skipped>
{
};

Steinberg::Vst::IComponent* componentOf(juce::AudioPluginInstance& plugin)
{
    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*>(client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return visitor.component;
}

TEST_P(HostWithoutPreparation, ProcessGivesTheDryInputOrSilence)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> types;
    formats.getFormat(0)->findAllTypesForFile(types, velorin_host::HostedPlugin::vst3ModuleFile(test::builtBundle()).getFullPathName());
    ASSERT_FALSE(types.isEmpty());
    juce::String error;
    const auto plugin = formats.createPluginInstance(*types[0], 48000.0, 256, error);
    ASSERT_NE(plugin, nullptr) << error;

    auto* component = componentOf(*plugin);
    ASSERT_NE(component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ(component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)),
              Steinberg::kResultOk);

    constexpr int samples = 256;
    Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, samples, 48000.0 };
    if (GetParam() == Skipped::activation)
    {
        ASSERT_EQ(processor->setupProcessing(setup), Steinberg::kResultOk);
    }
    if (GetParam() == Skipped::setup)
        component->setActive(true);

    juce::AudioBuffer<float> input = noise(samples, 41), output(2, samples);
    output.clear();
    float* inputs[] = { input.getWritePointer(0), input.getWritePointer(1) };
    float* outputs[] = { output.getWritePointer(0), output.getWritePointer(1) };
    Steinberg::Vst::AudioBusBuffers inBus, outBus;
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.channelBuffers32 = outputs;
    Steinberg::Vst::ProcessData data;
    data.numSamples = samples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    for (int block = 0; block < 4; ++block)
        processor->process(data);
    if (GetParam() == Skipped::setup)
        component->setActive(false);
    processor->release();

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const auto out = output.getSample(c, i);
            ASSERT_TRUE(out == 0.0f || out == input.getSample(c, i)) << "channel " << c << ", sample " << i << ": " << out;
        }
}

// The plug-in's output for `input`, through its raw VST3 audio processor, after the host declared
// `declared` samples as its longest block, in blocks of `blockSize`.
std::vector<float> rawOutput(int declared, int blockSize, const juce::AudioBuffer<float>& input, double sampleRate = 48000.0)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat(new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> types;
    formats.getFormat(0)->findAllTypesForFile(types, velorin_host::HostedPlugin::vst3ModuleFile(test::builtBundle()).getFullPathName());
    juce::String error;
    const auto plugin = formats.createPluginInstance(*types[0], 48000.0, 512, error);
    auto* component = componentOf(*plugin);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    component->queryInterface(Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, declared, sampleRate };
    processor->setupProcessing(setup);
    component->setActive(true);

    auto buffer = input;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        float* channels[] = { buffer.getWritePointer(0, start), buffer.getWritePointer(1, start) };
        Steinberg::Vst::AudioBusBuffers inBus, outBus;
        inBus.numChannels = outBus.numChannels = 2;
        inBus.channelBuffers32 = outBus.channelBuffers32 = channels;
        Steinberg::Vst::ProcessData data;
        data.numSamples = std::min(blockSize, buffer.getNumSamples() - start);
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        processor->process(data);
    }
    component->setActive(false);
    processor->release();
    return channel(buffer, 0);
}

// A host that sends a block longer than it declared (which VST3 forbids) gets what a host that
// declared the whole length gets, and one that declared 0 likewise; they ran past the client's
// buffers and crashed the host. In a child process, so that a crash fails the test alone.
TEST(HostCarelessBlocks, ABlockLongerThanDeclaredGivesTheSamplesOfOneDeclared)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        const auto input = noise(8192, 43);
        const struct
        {
            int declared, block;
        } cases[] = { { 512, 513 }, { 512, 1027 }, { 512, 4096 }, { 0, 64 }, { 0, 2000 } };
        for (const auto& c : cases)
            if (rawOutput(c.declared, c.block, input) != rawOutput(8192, c.block, input))
            {
                std::fprintf(stderr, "declared %d, blocks of %d: other samples\n", c.declared, c.block);
                std::exit(1);
            }
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// A host that sets up a rate that is not a rate (0, negative, infinite, not a number) or one far
// above any interface's gets finite samples: at 0 Hz every sample was NaN, at NaN or infinity
// the host crashed. In a child process, so that a crash fails the test alone.
TEST(HostOddRates, EveryRateGivesFiniteSamples)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        const auto input = noise(4096, 44);
        for (const auto rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 1.0, 10.0e6 })
        {
            const auto output = rawOutput(512, 512, input, rate);
            for (size_t i = 0; i < output.size(); ++i)
                if (!std::isfinite(output[i]))
                {
                    std::fprintf(stderr, "at %g Hz, sample %zu is %g\n", rate, i, static_cast<double>(output[i]));
                    std::exit(1);
                }
        }
        std::exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// A host's state stream of `size` bytes: a framed document that sets "decay" to 20, then zeros.
// It offers its size (ISizeableStream) or not, and counts what the plug-in reads of it.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wnon-virtual-dtor")
class StateStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    StateStream(Steinberg::int64 totalSize, bool sizeable) : size(totalSize), offersSize(sizeable)
    {
        const std::string document = R"(<PARAMS><PARAM id="decay" value="20"/></PARAMS>)";
        head = "VC2!" + std::string(4, '\0') + document + std::string(1, '\0');
        const auto length = static_cast<juce::uint32>(document.size() + 1);
        std::memcpy(head.data() + 4, &length, 4);
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::IBStream::iid) || Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid))
        {
            *object = static_cast<Steinberg::IBStream*>(this);
            return Steinberg::kResultOk;
        }
        if (offersSize && Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::ISizeableStream::iid))
        {
            *object = static_cast<Steinberg::ISizeableStream*>(this);
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; } // lives on the test's stack
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 bytes, Steinberg::int32* bytesRead) override
    {
        const auto count = static_cast<Steinberg::int32>(std::max<Steinberg::int64>(0, std::min<Steinberg::int64>(bytes, size - position)));
        auto* out = static_cast<char*>(buffer);
        for (Steinberg::int32 i = 0; i < count; ++i, ++position)
            out[i] = position < static_cast<Steinberg::int64>(head.size()) ? head[static_cast<size_t>(position)] : '\0';
        taken += count;
        if (bytesRead != nullptr)
            *bytesRead = count;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 to, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        position = mode == kIBSeekSet ? to : mode == kIBSeekCur ? position + to : size + to;
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* where) override
    {
        *where = position;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API getStreamSize(Steinberg::int64& total) override
    {
        total = size;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setStreamSize(Steinberg::int64) override { return Steinberg::kResultFalse; }

    Steinberg::int64 taken = 0; // bytes the plug-in read

private:
    std::string head;
    Steinberg::int64 size, position = 0;
    bool offersSize;
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// A host state stream far longer than any state the plug-in writes (a stream of about 4 GB
// crashed the host inside JUCE's reading) is refused after at most 16 MB of it are read, whether
// the stream tells its size or not; a small one is read.
TEST(HostStateStreams, AStreamBeyondSixteenMegabytesIsRefusedUnread)
{
    const auto decayAfter = [](Steinberg::int64 size, bool sizeable, Steinberg::int64& read) {
        juce::String error;
        const auto host = velorin_host::HostedPlugin::load(test::builtBundle(), 48000.0, 512, error);
        StateStream stream(size, sizeable);
        componentOf(host->instance())->setState(&stream);
        read = stream.taken;
        return host->stateDocument()->getChildByAttribute("id", "decay")->getDoubleAttribute("value");
    };
    constexpr Steinberg::int64 limit = 16 * 1024 * 1024;
    for (const auto sizeable : { true, false })
    {
        SCOPED_TRACE(sizeable ? "the stream tells its size" : "the stream does not tell its size");
        Steinberg::int64 read = 0;
        EXPECT_EQ(decayAfter(4096, sizeable, read), 20.0);
        EXPECT_EQ(decayAfter(64 * 1024 * 1024, sizeable, read), 8.0);
        EXPECT_LE(read, limit + 4096);
    }
}

// Hosts run audio on threads of their own and start new ones (a new stream, an offline render):
// the first parameter change such a thread brings, and its block, allocate nothing. The VST3
// client's thread-local was allocated on each new thread at its first parameter change, 8
// allocations over 8 threads. Each round is a fresh thread. In the LV2 the change arrives as a
// port value, applied by the plug-in inside the block.
TEST(HostAllocations, AFreshAudioThreadsFirstParameterChangeAllocatesNothing)
{
    if (!test::AnyLibraryAllocationCounter::available())
        GTEST_SKIP() << "allocations are counted in the sanitizer build";
    for (const auto& bundle : { test::builtBundle(), test::builtLV2Bundle() })
    {
        if (bundle == juce::File())
            continue; // the Windows build makes no LV2
        SCOPED_TRACE(bundle.getFileName());
        juce::String error;
        const auto host = velorin_host::HostedPlugin::load(bundle, 48000.0, 512, error);
        ASSERT_NE(host, nullptr) << error;
        auto& plugin = host->instance();
        juce::MidiBuffer midi;
        auto buffer = noise(512, 45);
        plugin.processBlock(buffer, midi);

        for (int round = 0; round < 8; ++round)
        {
            // The host's own thread: a continuous parameter, a choice and a switch.
            host->parameter("decay")->setValueNotifyingHost(0.1f * static_cast<float>(round + 1));
            host->parameter("interval")->setValueNotifyingHost(static_cast<float>(round % 5) / 4.0f);
            host->parameter("freeze")->setValueNotifyingHost(static_cast<float>(round % 2));
            std::size_t allocations = 0;
            std::thread audio([&] {
                auto block = noise(512, round);
                const test::AnyLibraryAllocationCounter counter;
                plugin.processBlock(block, midi);
                allocations = counter.count();
            });
            audio.join();
            EXPECT_EQ(allocations, 0u) << "round " << round;
        }
    }
}

void PrintTo(Skipped skipped, std::ostream* os)
{
    const char* names[] = { "Everything", "Activation", "Setup" };
    *os << names[static_cast<int>(skipped)];
}

INSTANTIATE_TEST_SUITE_P(Skips, HostWithoutPreparation,
                         ::testing::Values(Skipped::everything, Skipped::activation, Skipped::setup),
                         [](const auto& testInfo) { return ::testing::PrintToString(testInfo.param); });

} // namespace
