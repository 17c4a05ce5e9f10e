// The built LV2 bundle in jalv, Debian's reference LV2 host, driven as a user drives it on the
// test's display (tests/host/jalv/jalv-session.sh): a parameter set on its port, Random clicked
// in the editor, the state saved from jalv's menu and loaded again. The host's port values and
// the plug-in's own document must tell the same sound at every step.
#include "framework/processor/Lv2PortMapping.h"
#include "product/Halcyra.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

#include <map>

namespace
{

using Values = std::map<juce::String, float>;

// The port values jalv saved ("lv2:symbol "decay" ; pset:value 25.0").
Values savedPortValues(const juce::String& state)
{
    Values values;
    for (auto at = state.indexOf("lv2:symbol \""); at >= 0; at = state.indexOf(at + 1, "lv2:symbol \""))
    {
        const auto rest = state.substring(at + 12);
        values[rest.upToFirstOccurrenceOf("\"", false, false)] =
            rest.fromFirstOccurrenceOf("pset:value", false, false).trimStart().getFloatValue();
    }
    return values;
}

// The plug-in's document in the same state, restored into a processor of our own, as port values.
Values documentValues(const juce::String& state)
{
    const auto text = state.fromFirstOccurrenceOf(":StateString> \"", false, false).upToFirstOccurrenceOf("\"", false, false);
    juce::MemoryBlock document;
    Values values;
    if (!document.fromBase64Encoding(text))
        return values;
    halcyra::Halcyra processor;
    processor.setStateInformation(document.getData(), static_cast<int>(document.getSize()));
    for (auto* parameter : processor.getParameters())
    {
        const ambient::Lv2PortMapping port(*parameter);
        values[port.symbol] = port.portValue(parameter->getValue());
    }
    return values;
}

// What the console jalv printed for its "controls" command ("decay = 42.564800").
Values printedControls(const juce::String& output)
{
    Values values;
    for (const auto& line : juce::StringArray::fromLines(output))
        if (line.contains(" = "))
            values[line.fromLastOccurrenceOf("> ", false, false).upToFirstOccurrenceOf(" = ", false, false).trim()] =
                line.fromFirstOccurrenceOf(" = ", false, false).getFloatValue();
    return values;
}

void expectSameSound(const Values& a, const Values& b, const char* what)
{
    SCOPED_TRACE(what);
    halcyra::Halcyra processor;
    for (auto* parameter : processor.getParameters())
    {
        const ambient::Lv2PortMapping port(*parameter);
        ASSERT_EQ(a.count(port.symbol), 1u) << port.symbol;
        ASSERT_EQ(b.count(port.symbol), 1u) << port.symbol;
        EXPECT_NEAR(a.at(port.symbol), b.at(port.symbol), 1.0e-5f * (port.maximum - port.minimum)) << port.symbol;
    }
}

TEST(LV2Jalv, APortValueTheEditorsRandomAndASavedStateAgreeInJalv)
{
    const juce::TemporaryFile work;
    const auto folder = work.getFile();
    const auto script = juce::File(VELORIN_JALV_SCRIPTS).getChildFile("jalv-session.sh");
    const auto run = test::runProgram({ "sh", script.getFullPathName(), test::builtLV2Bundle().getParentDirectory().getFullPathName(),
                                        "https://quillfern.audio/plugins/velorin", folder.getFullPathName() },
                                      180000);
    ASSERT_TRUE(run.output.contains("session done")) << run.output;
    const auto state = [&folder](const char* name) { return folder.getChildFile(name).getChildFile("state.ttl").loadFileAsString(); };

    // The port set on jalv's command line reached the plug-in.
    const auto first = state("saved-1");
    EXPECT_EQ(savedPortValues(first)["decay"], 25.0f) << first;
    EXPECT_EQ(documentValues(first)["decay"], 25.0f);
    expectSameSound(savedPortValues(first), documentValues(first), "saved after the port was set");

    // Random, clicked in the editor, changed the sound; the editor told jalv every new value.
    const auto second = state("saved-2");
    expectSameSound(savedPortValues(second), documentValues(second), "saved after Random");
    int changed = 0;
    for (const auto& [symbol, value] : documentValues(second))
        changed += value != documentValues(first)[symbol] ? 1 : 0;
    EXPECT_GE(changed, 3) << "Random changed " << changed << " parameters";

    // Loaded into a new jalv: the same ports and the same document, saved again and printed.
    const auto third = state("saved-3");
    expectSameSound(savedPortValues(third), savedPortValues(second), "ports after loading");
    expectSameSound(documentValues(third), documentValues(second), "document after loading");
    expectSameSound(printedControls(folder.getChildFile("restored-controls.txt").loadFileAsString()), savedPortValues(second),
                    "the console jalv's ports after loading");
    folder.deleteRecursively();
}

} // namespace
