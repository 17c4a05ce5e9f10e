/*
 * Asks the loaded plug-in what a host would ask before any sound is played: who it is, which
 * parameters it has and how they read as text, which bus layouts it takes and which programs it
 * offers. The expected answers are literals, mostly in tables whose rows a loop compares with the
 * live plug-in. Failure messages mostly carry the row's id or layout, because one test covers many
 * rows. No test here renders audio, and the text checks convert values without setting them.
 */
#include "support/HostFixture.h"

namespace
{

using HostIdentity = test::HostFixture;

TEST_F(HostIdentity, DescribesItselfAsTheProduct)
{
    const auto& description = host->description();
    EXPECT_EQ(description.name, "Quillfern Velorin");
    EXPECT_EQ(description.manufacturerName, "Quillfern Audio");
    EXPECT_EQ(description.version, "1.0.0");
    EXPECT_EQ(description.category, "Fx");
    EXPECT_EQ(description.pluginFormatName, "VST3");
    EXPECT_FALSE(description.isInstrument);
    EXPECT_EQ(host->instance().getName(), "Quillfern Velorin");
    // An exact comparison of doubles works here because 90.0 has an exact binary form.
    EXPECT_EQ(host->instance().getTailLengthSeconds(), 90.0);
    EXPECT_FALSE(host->instance().acceptsMidi());
    EXPECT_FALSE(host->instance().producesMidi());
    EXPECT_EQ(test::builtBundle().getFileName(), "Quillfern Velorin.vst3");

    // The digest of the component's VST3 class ID, which JUCE derives from "Trnw" and "Hlcy": the
    // same on every system, so a session made on one finds the plug-in on the other. (JUCE's older
    // digest hashes the ID's bytes as stored, which the VST3 SDK lays out in Windows' GUID order
    // on Windows only; the ID itself is the same.)
    EXPECT_EQ(juce::String::toHexString(description.uniqueId), "d0afd56c");
}

// Row i is checked against parameter i, so the order of the table is itself part of the
// expectation: a parameter inserted in the middle fails every row after it.
TEST_F(HostIdentity, ListsTheFifteenParametersInOrderWithTheirTexts)
{
    struct Row
    {
        const char* id;
        const char* name;
        // The texts at normalised 0 and 1, which need not be the smaller and larger number:
        // "interval" runs from +12 down to -12.
        const char* lowest;
        const char* highest;
        const char* byDefault;
    };
    const Row rows[] = {
        { "decay", "Decay", "1.00 s", "60.0 s", "8.00 s" },
        { "flutter", "Flutter", "0.00 %", "100 %", "20.0 %" },
        { "blur", "Blur", "0.00 %", "100 %", "60.0 %" },
        { "damping", "Damping", "0.00 %", "100 %", "35.0 %" },
        { "mix", "Mix", "0.00 %", "100 %", "40.0 %" },
        { "size", "Size", "10.0 %", "300 %", "100 %" },
        { "predelay", "Pre-Delay", "0.00 ms", "400 ms", "20.0 ms" },
        { "diffusion", "Diffusion", "0.00 %", "100 %", "80.0 %" },
        { "mod", "Modulation", "0.00 %", "100 %", "30.0 %" },
        { "shimmer", "Shimmer", "0.00 %", "100 %", "0.00 %" },
        { "interval", "Interval", "+12", "-12", "+12" },
        { "highcut", "High Cut", "1.00 kHz", "20.00 kHz", "12.00 kHz" },
        { "lowcut", "Low Cut", "20.0 Hz", "800 Hz", "60.0 Hz" },
        { "freeze", "Freeze", "Off", "On", "Off" },
        { "output", "Output", "-24.0 dB", "12.0 dB", "0.00 dB" },
    };

    const auto ids = host->parameterIDs();
    const auto& parameters = host->instance().getParameters();
    // Stops the test here, since the loop below dereferences parameters 0 to 14. More than fifteen
    // is allowed, for the client's own additions.
    ASSERT_GE(parameters.size(), 15);

    for (int i = 0; i < 15; ++i)
    {
        const auto& row = rows[i];
        auto* parameter = parameters[i];
        EXPECT_EQ(ids[i], row.id);
        EXPECT_EQ(parameter->getName(64), row.name);
        EXPECT_EQ(parameter->getText(0.0f, 64), row.lowest) << row.id;
        EXPECT_EQ(parameter->getText(1.0f, 64), row.highest) << row.id;
        EXPECT_EQ(parameter->getText(parameter->getDefaultValue(), 64), row.byDefault) << row.id;
        EXPECT_TRUE(parameter->isAutomatable()) << row.id;
    }

    // Anything after the fifteen is the VST3 client's own (bypass, program list), never ours.
    for (int i = 15; i < parameters.size(); ++i)
        EXPECT_TRUE(ids[i].isEmpty()) << parameters[i]->getName(64);
}

// Each case goes from text to normalised value and back to text, so parsing and formatting are
// checked together: "0.1 s" typed into "predelay" becomes 100 ms on its 0 to 400 ms range and must
// read "100 ms". A bare number counts in the parameter's own unit, as "12.5" does for "decay".
TEST_F(HostIdentity, ReadsTypedTextInTheParametersUnit)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        { "damping", "35", "35.0 %" },
        { "highcut", "12 kHz", "12.00 kHz" },
        { "highcut", "2.5k", "2.50 kHz" },
        { "predelay", "0.1 s", "100 ms" },
        { "decay", "12.5", "12.5 s" },
        { "decay", "none", "8.00 s" }, // no number: the default
        { "interval", "+7", "+7" },
        { "output", "-3", "-3.00 dB" },
    };

    for (const auto& [id, typed, shown] : cases)
    {
        auto* parameter = host->parameter(id);
        ASSERT_NE(parameter, nullptr) << id;
        EXPECT_EQ(parameter->getText(parameter->getValueForText(typed), 64), shown) << id << " <- " << typed;
    }
}

TEST_F(HostIdentity, NegotiatesOnlySupportedBusLayouts)
{
    using Set = juce::AudioChannelSet;
    auto& plugin = host->instance();
    // A VST3 component may change its bus arrangement only while it is inactive, so processing is
    // shut down before the first layout is tried.
    plugin.releaseResources();

    // Input, output and the expected answer. Mono input passes with stereo output but not with
    // mono output.
    const std::tuple<Set, Set, bool> cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::mono(), false },
        { Set::create5point1(), Set::stereo(), false },
    };

    for (const auto& [input, output, accepted] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(input);
        layout.outputBuses.add(output);
        EXPECT_EQ(plugin.setBusesLayout(layout), accepted) << input.getDescription() << " -> " << output.getDescription();
    }
}

TEST_F(HostIdentity, OffersTheFactoryPrograms)
{
    auto& plugin = host->instance();
    // Later lookups use indices up to 8, so a shorter list ends the test here.
    ASSERT_EQ(plugin.getNumPrograms(), 9);
    EXPECT_EQ(plugin.getProgramName(0), "Init");
    EXPECT_EQ(plugin.getProgramName(6), "Fifth Horizon");
    EXPECT_EQ(plugin.getProgramName(8), "Endless Field");
}

} // namespace
