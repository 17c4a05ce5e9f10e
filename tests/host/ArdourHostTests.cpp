// The built bundles in Ardour's headless session tool (ardour7-lua): a host that changes VST3
// programs from its own thread and re-reads the edit controller when told the program changed,
// and an LV2 session that keeps a factory preset and port values when saved and opened again.
#include "framework/processor/Lv2PortMapping.h"
#include "product/Halcyra.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

#include <map>

namespace
{

// The plug-in's VST3 class ID, as the host lists it (from the manufacturer and plug-in codes).
constexpr auto classId = "ABCDEF019182FAEB54726E77486C6379";

juce::File ardourScripts()
{
    return juce::File(VELORIN_ARDOUR_SCRIPTS);
}

TEST(ArdourHost, EveryFactoryProgramLoadSticksWhileTheSessionRuns)
{
    // Before the message thread announced the new values, about one load in 40 was lost here.
    constexpr int loads = 200;
    juce::ChildProcess ardour;
    ASSERT_TRUE(ardour.start(juce::StringArray { "sh", ardourScripts().getChildFile("program-loads.sh").getFullPathName(),
                                                 test::builtBundle().getFullPathName(), classId, "15",
                                                 juce::String(loads), "20261214" },
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = ardour.readAllProcessOutput();
    ardour.waitForProcessToFinish(120000);

    EXPECT_EQ(ardour.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("loads " + juce::String(loads) + " lost 0\n")) << output;
}

// Ardour's values for the LV2's parameters, by name, as lv2-session.lua prints them ("save Mix 75.00000").
std::map<juce::String, float> ardourValues(const juce::String& output, const juce::String& phase)
{
    std::map<juce::String, float> values;
    for (const auto& line : juce::StringArray::fromLines(output))
        if (line.startsWith(phase + " "))
            values[line.fromFirstOccurrenceOf(" ", false, false).upToLastOccurrenceOf(" ", false, false)] =
                line.fromLastOccurrenceOf(" ", false, false).getFloatValue();
    return values;
}

TEST(ArdourHost, AnLv2SessionKeepsAPresetAndPortValuesWhenSavedAndOpened)
{
    const juce::TemporaryFile work;
    const auto run = test::runProgram({ "sh", ardourScripts().getChildFile("lv2-session.sh").getFullPathName(),
                                        test::builtLV2Bundle().getParentDirectory().getFullPathName(),
                                        "https://quillfern.audio/plugins/velorin", "7", work.getFile().getFullPathName() },
                                      120000);
    ASSERT_TRUE(run.output.contains("save done") && run.output.contains("open done")) << run.output;

    // "Fifth Horizon" (the seventh preset) from Ardour's preset list, then decay and mix on their ports.
    const auto saved = ardourValues(run.output, "save"), opened = ardourValues(run.output, "open");
    const std::pair<const char*, float> expected[] = { { "Decay", 33.0f }, { "Mix", 75.0f }, { "Blur", 75.0f },
                                                       { "Shimmer", 40.0f }, { "Interval", 7.0f } };
    for (const auto& [name, value] : expected)
        EXPECT_FLOAT_EQ(saved.at(name), value) << name << "\n" << run.output;
    EXPECT_EQ(opened, saved);

    // The plug-in's own document in the saved session tells the same sound as Ardour's ports.
    juce::Array<juce::File> states;
    work.getFile().getChildFile("session").findChildFiles(states, juce::File::findFiles, true, "state.ttl");
    ASSERT_EQ(states.size(), 1);
    const auto state = states.getFirst().loadFileAsString();
    juce::MemoryBlock document;
    ASSERT_TRUE(document.fromBase64Encoding(
        state.fromFirstOccurrenceOf(":StateString> \"", false, false).upToFirstOccurrenceOf("\"", false, false)));
    halcyra::Halcyra processor;
    processor.setStateInformation(document.getData(), static_cast<int>(document.getSize()));
    EXPECT_EQ(processor.getPresetName(), "Fifth Horizon");
    for (auto* parameter : processor.getParameters())
    {
        const ambient::Lv2PortMapping port(*parameter);
        ASSERT_EQ(saved.count(port.name), 1u) << port.name;
        EXPECT_NEAR(port.portValue(parameter->getValue()), saved.at(port.name), 1.0e-4f * (port.maximum - port.minimum)) << port.name;
    }
    work.getFile().deleteRecursively();
}

} // namespace
