#include "support/HostFixture.h"
#include "support/MessagePump.h"

#include <map>
#include <thread>

namespace
{

using HostState = test::HostFixture;

void randomiseParameters(juce::AudioPluginInstance& plugin, juce::Random& random)
{
    for (int i = 0; i < 15; ++i)
    {
        auto* parameter = plugin.getParameters()[i];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(random.nextFloat());
        parameter->endChangeGesture();
    }
}

double plainValue(const juce::XmlElement& document, const char* id)
{
    const auto* entry = document.getChildByAttribute("id", id);
    return entry != nullptr ? entry->getDoubleAttribute("value") : std::nan("");
}

TEST_F(HostState, StateReadBackIsByteIdenticalToWhatWasSet)
{
    juce::Random random(31);
    for (int round = 0; round < 20; ++round)
    {
        randomiseParameters(host->instance(), random);
        const auto written = host->pluginState();
        host->setPluginState(written);
        const auto readBack = host->pluginState();
        ASSERT_EQ(readBack, written) << "round " << round << "\n"
                                     << written.toString() << "\n" << readBack.toString();
    }
}

TEST_F(HostState, AFreshInstanceRestoresTheSameSound)
{
    juce::Random random(32);
    ASSERT_TRUE(host->chooseProgram(5));
    randomiseParameters(host->instance(), random);
    const auto saved = host->pluginState();
    const auto original = host->stateDocument();

    load(44100.0, 256);
    host->setPluginState(saved);
    const auto restored = host->stateDocument();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->getIntAttribute("preset"), 5);
    EXPECT_EQ(restored->getStringAttribute("presetName"), "Ascending Mist");
    EXPECT_EQ(host->instance().getCurrentProgram(), 5);
    for (const auto* id : { "decay", "mix", "interval", "freeze", "highcut", "output" })
        EXPECT_EQ(plainValue(*restored, id), plainValue(*original, id)) << id;
}

TEST_F(HostState, ProgramsApplyTheirValuesAndDefaults)
{
    const char* names[] = { "Init", "Morning Haze", "Velorin Wash", "Broken Echoes", "Warped Tape Sky",
                            "Ascending Mist", "Fifth Horizon", "Deep Overcast", "Endless Field" };
    auto& plugin = host->instance();
    ASSERT_EQ(plugin.getNumPrograms(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(plugin.getProgramName(i), names[i]);

    host->setFromText("size", "250");
    // Chosen from this thread, the program is announced from the plug-in's own message thread;
    // the host's older "size" must not come back with the next block.
    ASSERT_TRUE(host->chooseProgram(6));
    auto document = host->stateDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getIntAttribute("preset"), 6);
    EXPECT_EQ(document->getStringAttribute("presetName"), "Fifth Horizon");
    EXPECT_EQ(plainValue(*document, "interval"), 1.0); // "+7"
    EXPECT_NEAR(plainValue(*document, "decay"), 16.0, 1.0e-4);
    EXPECT_NEAR(plainValue(*document, "size"), 100.0, 1.0e-4);
    EXPECT_NEAR(plainValue(*document, "shimmer"), 40.0, 1.0e-4);
    // (A VST3 host selects programs through a normalised program parameter, so an index outside
    // the list cannot reach the plug-in this way; the processor's own tests cover it.)
}

TEST_F(HostState, RestoringWhileAudioRunsIsSafe)
{
    juce::Random random(33);
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 8; ++i)
    {
        randomiseParameters(host->instance(), random);
        states.push_back(host->pluginState());
    }

    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random noise(34);
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(c, i, noise.nextFloat() - 0.5f);
            host->instance().processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite = false;
        }
    });

    std::thread restorer([&] {
        for (int round = 0; round < 200; ++round)
        {
            const auto& state = states[static_cast<size_t>(round) % states.size()];
            juce::XmlElement wrapper("VST3PluginState");
            wrapper.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());
            juce::MemoryBlock hostState;
            juce::AudioProcessor::copyXmlToBinary(wrapper, hostState);
            host->instance().setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
        }
    });

    // The host side of JUCE's VST3 hosting takes the message-thread lock around state calls, so the
    // message thread keeps its loop going meanwhile, as a DAW's would.
    std::atomic<bool> restored { false };
    std::thread watcher([&] {
        restorer.join();
        restored = true;
    });
    while (!restored)
        test::pumpMessages(5);
    watcher.join();
    running = false;
    audio.join();
    EXPECT_TRUE(finite);
    test::pumpMessages(50); // the deferred restore steps
    EXPECT_NE(host->stateDocument(), nullptr);
}

} // namespace

namespace
{

class HostRestore : public test::HostFixture
{
};

// A host keeps what it last set or was told: after a restore it must read exactly the restored
// values, also where its own off-grid value meant the same plain value ("freeze" at 0.15 is Off).
TEST_F(HostRestore, TheHostReadsExactlyTheRestoredValues)
{
    const auto saved = host->pluginState(); // defaults: freeze Off, interval "+12"
    const std::pair<const char*, float> offGrid[] = { { "freeze", 0.15f }, { "interval", 0.05f }, { "mix", 0.7f } };
    for (const auto& [id, value] : offGrid)
        host->parameter(id)->setValueNotifyingHost(value);
    host->flushParameters();

    host->setPluginState(saved);
    host->flushParameters();
    EXPECT_EQ(host->parameter("freeze")->getValue(), 0.0f);
    EXPECT_EQ(host->parameter("interval")->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(host->parameter("mix")->getValue(), 0.4f); // the default, restored
}

} // namespace

namespace
{

using HostPrograms = test::HostFixture;

std::map<juce::String, double> parameterValues(const juce::XmlElement& document)
{
    std::map<juce::String, double> values;
    for (const auto* entry : document.getChildWithTagNameIterator("PARAM"))
        values[entry->getStringAttribute("id")] = entry->getDoubleAttribute("value");
    return values;
}

// A user moves knobs in the host, stops, then picks a program, while audio keeps running: the
// program's values must stay, in the plug-in and in the host's view of it.
TEST_F(HostPrograms, ProgramLoadsStickWhileAudioRunsAndTheHostMovesParameters)
{
    auto& plugin = host->instance();
    std::vector<std::map<juce::String, double>> programValues;
    std::vector<std::vector<float>> programNormalised;
    for (int program = 0; program < plugin.getNumPrograms(); ++program)
    {
        ASSERT_TRUE(host->chooseProgram(program));
        test::pumpMessages(30);
        programValues.push_back(parameterValues(*host->stateDocument()));
        programNormalised.emplace_back();
        for (int i = 0; i < 15; ++i)
            programNormalised.back().push_back(plugin.getParameters()[i]->getValue());
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random noise(35);
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(c, i, 0.1f * (noise.nextFloat() - 0.5f));
            plugin.processBlock(buffer, midi);
            ++blocks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const auto waitForBlocks = [&blocks](int count) {
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            test::pumpMessages(2);
    };

    juce::Random random(36);
    int program = 0;
    for (int round = 0; round < 36; ++round)
    {
        randomiseParameters(plugin, random);
        waitForBlocks(3);

        program = (program + 1 + random.nextInt(plugin.getNumPrograms() - 1)) % plugin.getNumPrograms();
        plugin.setCurrentProgram(program); // the running audio delivers what the program announces
        test::pumpMessages(20);
        waitForBlocks(3);

        const auto document = host->stateDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->getIntAttribute("preset"), program);
        const auto values = parameterValues(*document);
        for (const auto& [id, expected] : programValues[static_cast<size_t>(program)])
            EXPECT_NEAR(values.at(id), expected, 1.0e-4 * std::max(1.0, std::abs(expected)))
                << "round " << round << ", program " << program << ", " << id;
        // The host's normalised value may arrive by the plug-in's announcement or as output of a
        // block, which round the same value through different conversions: equal to a few ulps.
        for (int i = 0; i < 15; ++i)
            EXPECT_FLOAT_EQ(plugin.getParameters()[i]->getValue(), programNormalised[static_cast<size_t>(program)][static_cast<size_t>(i)])
                << "round " << round << ", program " << program << ", parameter " << i;
    }

    running = false;
    audio.join();
}

} // namespace
