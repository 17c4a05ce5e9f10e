// The built VST3 in Ardour's headless session tool (ardour7-lua): a host that changes programs
// from its own thread and re-reads the edit controller when told the program changed.
#include "support/HostFixture.h"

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

} // namespace
