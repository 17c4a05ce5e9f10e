// The built bundles in Ardour's headless session tool (ardour7-lua): a host that changes VST3
// programs from its own thread and re-reads the edit controller when told the program changed,
// and an LV2 session that keeps a factory preset and port values when saved and opened again.
#include "framework/processor/Lv2PortMapping.h"
#include "product/Halcyra.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

#include <functional>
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

struct ArdourSession
{
    juce::String output;
    std::map<juce::String, float> saved, opened; // Ardour's values
    juce::MemoryBlock document;                 // the plug-in's own, from the saved session
};

// Runs lv2-session.sh with `preset` (a factory preset's number or a preset's URI); `presetBundle`
// may write a preset bundle into the folder it is given first.
ArdourSession runLv2Session(const juce::String& preset, const std::function<void(const juce::File&)>& presetBundle = {})
{
    ArdourSession session;
    const juce::TemporaryFile work;
    if (presetBundle)
        presetBundle(work.getFile().getChildFile("presets"));
    const auto run = test::runProgram({ "sh", ardourScripts().getChildFile("lv2-session.sh").getFullPathName(),
                                        test::builtLV2Bundle().getParentDirectory().getFullPathName(),
                                        "https://quillfern.audio/plugins/velorin", preset, work.getFile().getFullPathName() },
                                      120000);
    session.output = run.output;
    session.saved = ardourValues(run.output, "save");
    session.opened = ardourValues(run.output, "open");
    juce::Array<juce::File> states;
    work.getFile().getChildFile("session").findChildFiles(states, juce::File::findFiles, true, "state.ttl");
    if (states.size() == 1)
    {
        const auto state = states.getFirst().loadFileAsString();
        session.document.fromBase64Encoding(
            state.fromFirstOccurrenceOf(":StateString> \"", false, false).upToFirstOccurrenceOf("\"", false, false));
    }
    work.getFile().deleteRecursively();
    return session;
}

TEST(ArdourHost, AnLv2SessionKeepsAPresetAndPortValuesWhenSavedAndOpened)
{
    const auto session = runLv2Session("7");
    ASSERT_TRUE(session.output.contains("save done") && session.output.contains("open done")) << session.output;

    // "Fifth Horizon" (the seventh preset) from Ardour's preset list, then decay and mix on their ports.
    const auto& saved = session.saved;
    const std::pair<const char*, float> expected[] = { { "Decay", 33.0f }, { "Mix", 75.0f }, { "Blur", 75.0f },
                                                       { "Shimmer", 40.0f }, { "Interval", 7.0f } };
    for (const auto& [name, value] : expected)
        EXPECT_FLOAT_EQ(saved.at(name), value) << name << "\n" << session.output;
    EXPECT_EQ(session.opened, saved);

    // The plug-in's own document in the saved session tells the same sound as Ardour's ports.
    ASSERT_GT(session.document.getSize(), 0u);
    halcyra::Halcyra processor;
    processor.setStateInformation(session.document.getData(), static_cast<int>(session.document.getSize()));
    EXPECT_EQ(processor.getPresetName(), "Fifth Horizon");
    for (auto* parameter : processor.getParameters())
    {
        const ambient::Lv2PortMapping port(*parameter);
        ASSERT_EQ(saved.count(port.name), 1u) << port.name;
        EXPECT_NEAR(port.portValue(parameter->getValue()), saved.at(port.name), 1.0e-4f * (port.maximum - port.minimum)) << port.name;
    }
}

// A session whose plug-in holds two different A/B slots and a locked mix. Ardour cannot click in
// the editor, so the sound reaches it as a user's LV2 preset of that state (a preset bundle beside
// the plug-in), loaded from Ardour's preset list; then the session is saved and opened.
TEST(ArdourHost, AnLv2SessionKeepsBothSlotsAndTheMixLockWhenSavedAndOpened)
{
    halcyra::Halcyra editorSide;
    editorSide.setCurrentProgram(7);
    editorSide.selectSlot(halcyra::Halcyra::slotB);
    editorSide.setCurrentProgram(4);
    editorSide.setMixLocked(true);
    juce::MemoryBlock state;
    editorSide.getStateInformation(state);

    const juce::String presetUri = "urn:quillfern:test:two-slots";
    const auto session = runLv2Session(presetUri, [&](const juce::File& folder) {
        const auto bundle = folder.getChildFile("two-slots.lv2");
        ASSERT_TRUE(bundle.createDirectory());
        const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                      "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                      "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                      "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
        const juce::String subject = "<" + presetUri + "> a pset:Preset ;\n  lv2:appliesTo <https://quillfern.audio/plugins/velorin> ;\n";
        ASSERT_TRUE(bundle.getChildFile("manifest.ttl").replaceWithText(prefixes + subject + "  rdfs:seeAlso <preset.ttl> .\n"));
        ASSERT_TRUE(bundle.getChildFile("preset.ttl").replaceWithText(
            prefixes + subject + "  rdfs:label \"Two slots\" ;\n  state:state [ <https://quillfern.audio/plugins/velorin:StateString> \""
            + state.toBase64Encoding() + "\" ] .\n"));
    });
    ASSERT_TRUE(session.output.contains("save done") && session.output.contains("open done")) << session.output;
    EXPECT_EQ(session.opened, session.saved);
    EXPECT_FLOAT_EQ(session.saved.at("Mix"), 75.0f) << "a port the host sets still moves a locked mix";

    ASSERT_GT(session.document.getSize(), 0u);
    halcyra::Halcyra reopened;
    reopened.setStateInformation(session.document.getData(), static_cast<int>(session.document.getSize()));
    EXPECT_TRUE(reopened.isMixLocked());
    EXPECT_EQ(reopened.getActiveSlot(), halcyra::Halcyra::slotB);
    EXPECT_EQ(reopened.getCurrentProgram(), 4);
    reopened.selectSlot(halcyra::Halcyra::slotA);
    EXPECT_EQ(reopened.getCurrentProgram(), 7);
    EXPECT_EQ(reopened.getPresetName(), reopened.getProgramName(7));
    EXPECT_FLOAT_EQ(reopened.getParameterState().getRawParameterValue("mix")->load(), 75.0f) << "the lock kept the mix";
}

} // namespace
