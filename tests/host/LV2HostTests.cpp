// The built LV2 bundle through JUCE's LV2 hosting, side by side with the VST3: identity, the
// fifteen parameters, programs, state, audio, odd block sizes and hostile values; and the bundle
// as Debian's lilv tools read it.
#include "support/AnyLibraryAllocationCounter.h"
#include "support/AudioAnalysis.h"
#include "support/CountedProcessing.h"
#include "product/Halcyra.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{

const juce::String pluginUri = "https://quillfern.audio/plugins/velorin";

std::unique_ptr<velorin_host::HostedPlugin> loadBundle(const juce::File& bundle, int blockSize = 512)
{
    juce::String error;
    auto host = velorin_host::HostedPlugin::load(bundle, 48000.0, blockSize, error);
    EXPECT_NE(host, nullptr) << error << " (" << bundle.getFullPathName() << ")";
    return host;
}

juce::AudioBuffer<float> noise(int samples, int seed)
{
    juce::AudioBuffer<float> buffer(2, samples);
    juce::Random random(seed);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, i < samples / 4 ? 0.5f * (random.nextFloat() - 0.5f) : 0.0f);
    return buffer;
}

class LV2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lv2 = loadBundle(test::builtLV2Bundle());
        vst3 = loadBundle(test::builtBundle());
        ASSERT_NE(lv2, nullptr);
        ASSERT_NE(vst3, nullptr);
    }

    std::unique_ptr<velorin_host::HostedPlugin> lv2, vst3;
};

TEST_F(LV2Host, IdentityAndTheFifteenParametersMatchTheVST3)
{
    EXPECT_TRUE(lv2->isLV2());
    EXPECT_EQ(velorin_host::HostedPlugin::lv2PluginUri(test::builtLV2Bundle()), pluginUri);
    EXPECT_EQ(lv2->description().fileOrIdentifier, pluginUri);
    EXPECT_EQ(lv2->description().name, "Quillfern Velorin");
    EXPECT_EQ(lv2->instance().getTotalNumInputChannels(), 2);
    EXPECT_EQ(lv2->instance().getTotalNumOutputChannels(), 2);
    EXPECT_EQ(lv2->instance().getLatencySamples(), 0);

    const juce::StringArray ids { "decay", "flutter", "blur",  "damping", "mix",     "size",   "predelay", "diffusion",
                                  "mod",   "shimmer", "interval", "highcut", "lowcut", "freeze", "output" };
    // LV2 carries no parameter order (JUCE's host sorts them by URI) and adds the host's bypass
    // port ("enabled"); the set is the same fifteen.
    auto hostedIDs = lv2->parameterIDs();
    hostedIDs.removeString("enabled");
    hostedIDs.sort(false);
    auto expected = ids;
    expected.sort(false);
    ASSERT_EQ(hostedIDs, expected);
    // LV2 carries plain ranges and defaults, linear in the parameter's own unit, and no value
    // texts: each parameter's name, ends and default must be the product's own.
    halcyra::Halcyra product;
    for (const auto& id : ids)
    {
        SCOPED_TRACE(id);
        auto* hosted = lv2->parameter(id);
        auto* own = product.getParameterState().getParameter(id);
        ASSERT_NE(hosted, nullptr);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(hosted->getName(64), own->getName(64));
        const auto plain = [hosted](float normalised) { return hosted->getText(normalised, 32).getFloatValue(); };
        if (dynamic_cast<juce::AudioParameterFloat*>(own) != nullptr)
        {
            const auto& range = own->getNormalisableRange();
            const auto tolerance = 1.0e-4f * (range.end - range.start);
            EXPECT_NEAR(plain(0.0f), range.start, tolerance);
            EXPECT_NEAR(plain(1.0f), range.end, tolerance);
            EXPECT_NEAR(plain(hosted->getDefaultValue()), range.convertFrom0to1(own->getDefaultValue()), tolerance);
        }
        else
        {
            EXPECT_EQ(hosted->getText(hosted->getDefaultValue(), 32), own->getText(own->getDefaultValue(), 32));
            // The interval's port carries semitones, so a host orders the choices by value.
            EXPECT_EQ(hosted->getText(0.0f, 32), id == "interval" ? "-12" : own->getText(0.0f, 32));
            EXPECT_EQ(hosted->getText(1.0f, 32), id == "interval" ? "+24" : own->getText(1.0f, 32));
        }
    }
}

TEST_F(LV2Host, ProgramsMatchTheVST3)
{
    // LV2 presets carry no order (lilv lists them as it finds them): programs match by name.
    auto& a = lv2->instance();
    auto& b = vst3->instance();
    ASSERT_EQ(a.getNumPrograms(), 9);
    ASSERT_EQ(b.getNumPrograms(), 9);
    juce::StringArray lv2Names, vst3Names;
    for (int program = 0; program < 9; ++program)
    {
        lv2Names.add(a.getProgramName(program));
        vst3Names.add(b.getProgramName(program));
    }
    for (int program = 0; program < 9; ++program)
    {
        SCOPED_TRACE(lv2Names[program]);
        const auto match = vst3Names.indexOf(lv2Names[program]);
        ASSERT_GE(match, 0);
        ASSERT_TRUE(lv2->chooseProgram(program));
        ASSERT_TRUE(vst3->chooseProgram(match));
        lv2->flushParameters();
        EXPECT_EQ(lv2->stateDocument()->getStringAttribute("presetName"), lv2Names[program]);
        // The same plain values in both formats' state documents.
        const auto fromLV2 = lv2->stateDocument(), fromVST3 = vst3->stateDocument();
        ASSERT_NE(fromLV2, nullptr);
        ASSERT_NE(fromVST3, nullptr);
        for (const auto* entry : fromVST3->getChildIterator())
        {
            if (!entry->hasAttribute("id") || !entry->hasAttribute("value"))
                continue;
            const auto* other = fromLV2->getChildByAttribute("id", entry->getStringAttribute("id"));
            ASSERT_NE(other, nullptr);
            EXPECT_NEAR(other->getDoubleAttribute("value"), entry->getDoubleAttribute("value"),
                        1.0e-4 * std::max(1.0, std::abs(entry->getDoubleAttribute("value"))))
                << entry->getStringAttribute("id");
        }
    }
}

TEST_F(LV2Host, StateRoundTripsByteForByteAndCrossesFormats)
{
    ASSERT_TRUE(lv2->chooseProgram(5));
    lv2->setFromText("decay", "17");
    lv2->setFromText("freeze", "On");
    lv2->setFromText("interval", "+19");
    const auto saved = lv2->pluginState();
    ASSERT_GT(saved.getSize(), 100u);

    auto fresh = loadBundle(test::builtLV2Bundle());
    fresh->setPluginState(saved);
    EXPECT_EQ(fresh->pluginState(), saved);

    // The plug-in's own state is the same document in either format.
    vst3->setPluginState(saved);
    EXPECT_EQ(vst3->pluginState(), saved);
}

// Sessions restored into a fresh instance sound as the VST3 does with the same document: one
// saved before the parameters were control ports (the host restores the document and leaves the
// ports at their defaults) and one saved now (the host restores its port values with it).
TEST_F(LV2Host, SessionsSavedBeforeAndAfterThePortsRestoreTheirSound)
{
    ASSERT_TRUE(lv2->chooseProgram(3));
    lv2->setFromText("decay", "23");
    lv2->setFromText("interval", "+24");
    lv2->setFromText("mix", "70");
    const auto document = lv2->pluginState();
    juce::MemoryBlock hostSession;
    lv2->instance().getStateInformation(hostSession);
    ASSERT_TRUE(hostSession.toString().contains("pset:value 23")) << hostSession.toString(); // the ports are saved

    vst3->setPluginState(document);
    auto expected = noise(48000, 8);
    vst3->process(expected);

    for (const auto fromBefore : { true, false })
    {
        SCOPED_TRACE(fromBefore ? "a session from before the ports" : "a session with port values");
        auto fresh = loadBundle(test::builtLV2Bundle());
        if (fromBefore)
            fresh->setPluginState(document); // the fresh instance's own host state, ports at their defaults
        else
            fresh->instance().setStateInformation(hostSession.getData(), static_cast<int>(hostSession.getSize()));
        auto restored = noise(48000, 8);
        fresh->process(restored);
        EXPECT_EQ(fresh->pluginState(), document);
        EXPECT_LE(test::largestDifference(restored, expected), 1.0e-5f * expected.getMagnitude(0, expected.getNumSamples()));
    }
}

TEST_F(LV2Host, AudioEqualsTheVST3AtTheSameSettings)
{
    for (auto* host : { lv2.get(), vst3.get() })
    {
        auto& plugin = host->instance();
        for (int program = 0; program < plugin.getNumPrograms(); ++program)
        {
            if (plugin.getProgramName(program) == "Broken Echoes")
            {
                ASSERT_TRUE(host->chooseProgram(program));
            }
        }
        host->setFromText("decay", "9");
        host->setFromText("shimmer", "40");
        host->setFromText("mix", "60");
    }
    // Both settled on the same sound before the first sample: LV2 applies a preset's state at the
    // next process call.
    const auto lv2Sound = lv2->stateDocument(), vst3Sound = vst3->stateDocument();
    ASSERT_NE(lv2Sound, nullptr);
    ASSERT_NE(vst3Sound, nullptr);
    EXPECT_EQ(lv2Sound->getStringAttribute("presetName"), "Broken Echoes");
    auto a = noise(48000, 3), b = noise(48000, 3);
    lv2->process(a);
    vst3->process(b);

    // The same processor code on the same input in the same blocks: the samples come out the
    // same. LV2 carries plain values where VST3 carries normalised ones, so a value set by text
    // could differ by its last float bit after the conversions; that would move the output by
    // about a part per million, hence 1e-5 of the peak.
    float peak = 0.0f, difference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            peak = std::max(peak, std::abs(b.getSample(c, i)));
            difference = std::max(difference, std::abs(a.getSample(c, i) - b.getSample(c, i)));
        }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(difference, 1.0e-5f * peak);
}

// Both formats, as their hosts drive them: every block one sample, then random lengths.
TEST(BothFormats, BlockSizeOneAndRandomSizesStayFiniteWithoutAllocating)
{
    for (const auto& [bundle, blockSize] : { std::pair { test::builtLV2Bundle(), 1 }, { test::builtLV2Bundle(), 0 },
                                             { test::builtBundle(), 1 }, { test::builtBundle(), 0 } })
    {
        SCOPED_TRACE(bundle.getFileExtension() + " blocks of " + (blockSize > 0 ? juce::String(blockSize) : "random length"));
        auto host = loadBundle(bundle, blockSize > 0 ? blockSize : 1024);
        ASSERT_NE(host, nullptr);
        auto& plugin = host->instance();
        host->setFromText("shimmer", "60");
        host->flushParameters();
        auto buffer = noise(24000, 5);
        juce::Random random(12);
        const auto allocations = test::processCountingAllocations(plugin, buffer, blockSize, random);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << i;
        EXPECT_GT(buffer.getMagnitude(12000, 12000), 1.0e-4f);
        if (test::AnyLibraryAllocationCounter::available())
        {
            EXPECT_EQ(allocations, 0u) << "heap allocations while processing, host and plug-in together";
        }
    }
}

// A host that declares a shorter maximum block than it then sends (LV2 hosts declare it once, at
// instantiation): the plug-in processes the block in pieces of the declared length, without
// allocating and without writing past its buffer, and sounds as it does with a host that declared
// the full length.
TEST(LV2UnderDeclaringHost, LongerBlocksAreProcessedInPiecesAndSoundTheSame)
{
    auto declaredShort = loadBundle(test::builtLV2Bundle(), 64);
    auto declaredFull = loadBundle(test::builtLV2Bundle(), 2048);
    ASSERT_NE(declaredShort, nullptr);
    ASSERT_NE(declaredFull, nullptr);

    auto pieces = noise(48000, 8), whole = noise(48000, 8);
    juce::Random unused(1);
    const auto allocations = test::processCountingAllocations(declaredShort->instance(), pieces, 2048, unused);
    test::processCountingAllocations(declaredFull->instance(), whole, 2048, unused);

    const auto peak = whole.getMagnitude(0, whole.getNumSamples());
    ASSERT_GT(peak, 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < whole.getNumSamples(); ++i)
            ASSERT_NEAR(pieces.getSample(c, i), whole.getSample(c, i), 1.0e-5f * peak) << "channel " << c << ", sample " << i;
    if (test::AnyLibraryAllocationCounter::available())
    {
        EXPECT_EQ(allocations, 0u) << "heap allocations while processing, host and plug-in together";
    }
}

TEST_F(LV2Host, HostileValuesAreClampedAndNothingNonFiniteIsWrittenBack)
{
    const float hostile[] = { NAN, INFINITY, -INFINITY, -5.0f, 7.0f, 1.0e30f };
    auto& plugin = lv2->instance();
    for (const auto value : hostile)
    {
        SCOPED_TRACE(value);
        for (auto* parameter : plugin.getParameters())
            parameter->setValueNotifyingHost(value);
        auto buffer = noise(4800, 9);
        lv2->process(buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(c, i))) << i;

        const auto document = lv2->stateDocument();
        ASSERT_NE(document, nullptr);
        for (const auto* entry : document->getChildIterator())
        {
            if (entry->hasAttribute("value"))
            {
                EXPECT_TRUE(std::isfinite(entry->getDoubleAttribute("value"))) << entry->getStringAttribute("id");
            }
        }
        // (The host's own copy of what it sent stays as sent; what counts is what the plug-in keeps.)
        halcyra::Halcyra product;
        for (const auto* entry : document->getChildIterator())
        {
            auto* own = product.getParameterState().getParameter(entry->getStringAttribute("id"));
            if (own == nullptr || !entry->hasAttribute("value"))
                continue;
            const auto kept = static_cast<float>(entry->getDoubleAttribute("value"));
            const auto& range = own->getNormalisableRange();
            EXPECT_TRUE(kept >= range.start && kept <= range.end) << entry->getStringAttribute("id") << " " << kept;
        }
    }
}

//==============================================================================
using test::readWav;
using test::ToolRun;

ToolRun runProcess(const juce::StringArray& command, int timeoutMs)
{
    return test::runProgram(command, timeoutMs);
}

// Runs one of lilv's tools with LV2_PATH holding only the built bundle's folder.
ToolRun runLilvTool(const juce::StringArray& arguments)
{
    juce::StringArray command { "env", "LV2_PATH=" + test::builtLV2Bundle().getParentDirectory().getFullPathName() };
    command.addArray(arguments);
    return runProcess(command, 30000);
}

ToolRun runRender(const juce::File& bundle, const juce::StringArray& options)
{
    return test::runRenderTool(options, bundle);
}

TEST(LV2Render, TheRendererPlaysTheLV2AsItPlaysTheVST3)
{
    const juce::TemporaryFile fromLV2(".wav"), fromVST3(".wav");
    const juce::StringArray options { "--program", "Fifth Horizon", "--set", "decay=6", "--signal", "noise", "--length", "0.2",
                                      "--tail", "1", "--output" };
    auto withOutput = [&options](const juce::File& output)
    {
        auto all = options;
        all.add(output.getFullPathName());
        return all;
    };
    const auto lv2Run = runRender(test::builtLV2Bundle(), withOutput(fromLV2.getFile()));
    ASSERT_EQ(lv2Run.exitCode, 0) << lv2Run.output;
    const auto vst3Run = runRender(test::builtBundle(), withOutput(fromVST3.getFile()));
    ASSERT_EQ(vst3Run.exitCode, 0) << vst3Run.output;

    const auto a = readWav(fromLV2.getFile()), b = readWav(fromVST3.getFile());
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    ASSERT_GT(b.getMagnitude(0, b.getNumSamples()), 0.01f);
    // The same settings reach the same code in both formats: the same samples, within the bound
    // of the in-process comparison above.
    const auto peak = b.getMagnitude(0, b.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_NEAR(a.getSample(c, i), b.getSample(c, i), 1.0e-5f * peak) << "channel " << c << ", sample " << i;
}

TEST(LV2Bundle, LilvToolsListAndReadItWithoutErrors)
{
    const auto listed = runLilvTool({ "lv2ls" });
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    EXPECT_TRUE(listed.output.contains(pluginUri)) << listed.output;

    const auto info = runLilvTool({ "lv2info", pluginUri });
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_FALSE(info.output.containsIgnoreCase("error")) << info.output;
    EXPECT_FALSE(info.output.containsIgnoreCase("warning")) << info.output;

    // Two audio inputs and two audio outputs.
    int audioInputs = 0, audioOutputs = 0;
    const auto ports = juce::StringArray::fromLines(info.output);
    for (int i = 0; i < ports.size(); ++i)
    {
        if (!ports[i].trim().startsWith("Type:"))
            continue;
        const auto type = ports[i] + " " + (i + 1 < ports.size() ? ports[i + 1] : juce::String());
        if (type.contains("AudioPort") && type.contains("InputPort"))
            ++audioInputs;
        if (type.contains("AudioPort") && type.contains("OutputPort"))
            ++audioOutputs;
    }
    EXPECT_EQ(audioInputs, 2) << info.output;
    EXPECT_EQ(audioOutputs, 2) << info.output;

    // lv2info lists ports only; the fifteen parameters are declared in the plug-in's Turtle,
    // which lilv has just read without complaint.
    const auto dsp = test::builtLV2Bundle().getChildFile("dsp.ttl").loadFileAsString();
    int declared = 0;
    for (int at = dsp.indexOf("a lv2:Parameter"); at >= 0; at = dsp.indexOf(at + 1, "a lv2:Parameter"))
        ++declared;
    EXPECT_EQ(declared, 15);
    EXPECT_TRUE(dsp.contains("plug:decay\n\ta lv2:Parameter ;\n\trdfs:label \"Decay\" ;")) << dsp.substring(0, 600);
}

TEST(LV2Bundle, AMalformedTurtleFileIsAFailure)
{
    // A copy of the bundle with its plug-in description cut short: lilv must refuse it, so the
    // check above would notice a broken bundle.
    const auto folder = juce::File::createTempFile("lv2-broken");
    const auto copy = folder.getChildFile("Broken Velorin.lv2");
    ASSERT_TRUE(copy.createDirectory());
    ASSERT_TRUE(test::builtLV2Bundle().copyDirectoryTo(copy));
    const auto dsp = copy.getChildFile("dsp.ttl");
    ASSERT_TRUE(dsp.existsAsFile());
    const auto text = dsp.loadFileAsString();
    ASSERT_TRUE(dsp.replaceWithText(text.substring(0, text.length() / 2) + " <unterminated"));

    const auto run = runProcess({ "env", "LV2_PATH=" + folder.getFullPathName(), "lv2info", pluginUri }, 30000);
    EXPECT_TRUE(run.exitCode != 0 || run.output.containsIgnoreCase("error")) << run.output;
    folder.deleteRecursively();
}

// The bundle as LV2 hosts read it: a reverb by Quillfern Audio with a mailbox and a homepage, the
// nine programs as factory presets (in a file of their own, labelled, commented, in the factory
// bank), and choice scale points whose values lie in the range each parameter declares.
TEST(LV2Bundle, HostsReadAReverbWithFactoryPresetsAndScalePointsInRange)
{
    // With the LV2 ontology installed (lv2-dev), as on a host's machine, lilv knows the plug-in classes.
    const auto info = runProcess({ "env", "LV2_PATH=" + test::builtLV2Bundle().getParentDirectory().getFullPathName() + ":/usr/lib/lv2",
                                   "lv2info", pluginUri },
                                 30000);
    ASSERT_EQ(info.exitCode, 0) << info.output;
    EXPECT_FALSE(info.output.containsIgnoreCase("error")) << info.output;
    EXPECT_FALSE(info.output.containsIgnoreCase("warning")) << info.output;
    const auto lines = juce::StringArray::fromLines(info.output);
    const auto field = [&lines](const juce::String& key) {
        for (const auto& line : lines)
            if (line.trim().startsWith(key))
                return line.trim().substring(key.length()).trim();
        return juce::String();
    };
    EXPECT_EQ(field("Class:"), "Reverb Plugin");
    EXPECT_EQ(field("Author:"), "Quillfern Audio");
    EXPECT_EQ(field("Author Email:"), "mailto:support@quillfern.audio");
    EXPECT_EQ(field("Author Homepage:"), "https://quillfern.audio");
    juce::StringArray listedPresets;
    for (auto i = lines.indexOf("\tPresets: ") + 1; i > 0 && i < lines.size() && lines[i].trim().isNotEmpty(); ++i)
        listedPresets.add(lines[i].trim());

    halcyra::Halcyra processor;
    const auto presets = test::builtLV2Bundle().getChildFile("presets.ttl").loadFileAsString();
    for (int i = 0; i < processor.getNumPrograms(); ++i)
    {
        const auto name = processor.getProgramName(i);
        EXPECT_TRUE(listedPresets.contains(name)) << name << "\n" << info.output;
        const auto entry = presets.fromFirstOccurrenceOf("<" + pluginUri + ":preset" + juce::String(i + 1) + ">", false, false)
                               .upToFirstOccurrenceOf(" .\n", false, false);
        EXPECT_TRUE(entry.contains("rdfs:label \"" + name + "\"")) << entry;
        EXPECT_TRUE(entry.contains("rdfs:comment \"Factory preset\"")) << entry;
        EXPECT_TRUE(entry.contains("pset:bank <" + pluginUri + ":factory>")) << entry;
    }

    // Every parameter block of the plug-in's Turtle: its range, then the values of its scale points.
    const auto dsp = test::builtLV2Bundle().getChildFile("dsp.ttl").loadFileAsString();
    int checkedPoints = 0, choices = 0;
    for (int at = dsp.indexOf("a lv2:Parameter"); at >= 0; at = dsp.indexOf(at + 1, "a lv2:Parameter"))
    {
        const auto block = dsp.substring(at).upToFirstOccurrenceOf("\n\n", false, false);
        const auto number = [&block](const char* key) {
            return block.fromFirstOccurrenceOf(key, false, false).trimStart().getDoubleValue();
        };
        const auto minimum = number("lv2:minimum"), maximum = number("lv2:maximum");
        if (!block.contains("lv2:scalePoint"))
            continue;
        ++choices;
        EXPECT_TRUE(block.contains("lv2:enumeration")) << block;
        EXPECT_TRUE(block.contains("lv2:toggled") || block.contains("lv2:integer")) << block;
        juce::Array<double> values;
        for (int v = block.indexOf("rdf:value"); v >= 0; v = block.indexOf(v + 1, "rdf:value"))
            values.add(block.substring(v + 9).trimStart().getDoubleValue());
        ASSERT_GE(values.size(), 2) << block;
        EXPECT_EQ(values.getFirst(), minimum) << block;
        EXPECT_EQ(values.getLast(), maximum) << block;
        for (const auto value : values)
        {
            EXPECT_GE(value, minimum) << block;
            EXPECT_LE(value, maximum) << block;
            EXPECT_EQ(value, std::round(value)) << block;
            ++checkedPoints;
        }
    }
    EXPECT_EQ(choices, 2); // "interval" and "freeze"
    EXPECT_EQ(checkedPoints, 5 + 2);
}

} // namespace
