// The built LV2 bundle in Audacity 3.2 on the test's display, driven through its scripting pipe
// as a user's script drives it (tests/host/audacity/audacity-session.sh): the effect applied to a
// file with a factory preset and with a user preset's parameter values, and exported. Audacity
// carries an LV2 effect's settings on its control ports only; before the parameters were ports it
// processed everything at the defaults.
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

namespace
{

TEST(LV2Audacity, TheScriptingPipeAppliesPresetsAndParameterValuesAsTheRendererDoes)
{
    const juce::TemporaryFile work;
    const auto folder = work.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const auto input = folder.getChildFile("input.wav");
    ASSERT_TRUE(test::writeFloatWav(input, test::noiseBurst(11), 48000.0));

    const auto script = juce::File(VELORIN_AUDACITY_SCRIPTS).getChildFile("audacity-session.sh");
    const auto run = test::runProgram({ "sh", script.getFullPathName(), test::builtLV2Bundle().getParentDirectory().getFullPathName(),
                                        input.getFullPathName(), folder.getFullPathName() },
                                      180000);
    ASSERT_TRUE(run.output.contains("session done")) << run.output;

    // The same sounds from velorin-render on the VST3. "Long Wash" is the user preset the script
    // gives Audacity.
    const std::pair<const char*, juce::StringArray> cases[] = {
        { "factory-preset.wav", { "--program", "Fifth Horizon" } },
        { "user-preset.wav", { "--set", "decay=20", "--set", "mix=100", "--set", "interval=+7", "--set", "lowcut=150" } },
    };
    for (const auto& [exported, settings] : cases)
    {
        SCOPED_TRACE(exported);
        const auto rendered = folder.getChildFile(juce::String("rendered-") + exported);
        auto options = settings;
        options.addArray({ "--input", input.getFullPathName(), "--tail", "0", "--output", rendered.getFullPathName() });
        const auto render = test::runRenderTool(options, test::builtBundle());
        ASSERT_EQ(render.exitCode, 0) << render.output;

        const auto a = test::readWav(folder.getChildFile(exported)), b = test::readWav(rendered);
        ASSERT_EQ(a.getNumChannels(), 2) << run.output;
        ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
        const auto tail = b.getMagnitude(24000, 48000);
        ASSERT_GT(tail, 1.0e-3f);
        EXPECT_LE(test::largestDifference(a, b), 1.0e-6f * tail);
    }
    folder.deleteRecursively();
}

} // namespace
