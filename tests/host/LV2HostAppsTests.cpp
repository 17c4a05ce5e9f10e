// The built LV2 bundle in Debian's command-line LV2 tools, as a user runs them: lv2file renders
// a factory preset, port values and both together, and sounds as velorin-render does; lilv's
// lv2info shows the parameters as ports with their units, the interval as an enumeration and
// freeze as a toggle.
#include "product/Halcyra.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

#include <map>

namespace
{

const juce::String pluginUri = "https://quillfern.audio/plugins/velorin";

juce::String lv2Path()
{
    return "LV2_PATH=" + test::builtLV2Bundle().getParentDirectory().getFullPathName();
}

struct Lv2fileCase
{
    const char* name;
    juce::StringArray lv2file;  // lv2file's options: -P preset name, -p port:value
    juce::StringArray renderer; // velorin-render's for the same sound
};

TEST(LV2Apps, Lv2fileRendersPresetsAndPortValuesAsTheRendererDoes)
{
    const Lv2fileCase cases[] = {
        { "a factory preset", { "-P", "Fifth Horizon" }, { "--program", "Fifth Horizon" } },
        { "port values", { "-p", "decay:20", "-p", "mix:100", "-p", "interval:7", "-p", "freeze:0", "-p", "lowcut:150" },
          { "--set", "decay=20", "--set", "mix=100", "--set", "interval=+7", "--set", "lowcut=150" } },
        { "a preset and a port value", { "-P", "Deep Overcast", "-p", "mix:100" }, { "--program", "Deep Overcast", "--set", "mix=100" } },
    };
    const juce::TemporaryFile input(".wav");
    ASSERT_TRUE(test::writeFloatWav(input.getFile(), test::noiseBurst(7), 48000.0));

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const juce::TemporaryFile fromLv2file(".wav"), fromRenderer(".wav");
        juce::StringArray command { "env", lv2Path(), "lv2file", "-i", input.getFile().getFullPathName(), "-o",
                                    fromLv2file.getFile().getFullPathName() };
        command.addArray(c.lv2file);
        command.add(pluginUri);
        const auto lv2file = test::runProgram(command, 60000);
        ASSERT_EQ(lv2file.exitCode, 0) << lv2file.output;

        auto options = c.renderer;
        options.addArray({ "--input", input.getFile().getFullPathName(), "--tail", "0", "--output",
                           fromRenderer.getFile().getFullPathName() });
        // The renderer on the VST3: the same sound reached without the LV2's ports.
        const auto render = test::runRenderTool(options, test::builtBundle());
        ASSERT_EQ(render.exitCode, 0) << render.output;

        const auto a = test::readWav(fromLv2file.getFile()), b = test::readWav(fromRenderer.getFile());
        ASSERT_EQ(a.getNumChannels(), 2);
        ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
        // The reverb's tail, well past the dry burst, carries the settings.
        const auto tail = b.getMagnitude(24000, 48000);
        ASSERT_GT(tail, 1.0e-3f);
        EXPECT_LE(test::largestDifference(a, b), 1.0e-6f * tail);
    }
}

// lv2info's "-p" writes the plug-in's description as lilv read it: the port blocks are the
// outermost brackets after "lv2:port" (scale points nest inside them).
std::map<juce::String, juce::String> portBlocksBySymbol(const juce::String& turtle)
{
    std::map<juce::String, juce::String> blocks;
    const auto text = turtle.fromFirstOccurrenceOf("lv2:port", false, false);
    int depth = 0, start = 0;
    bool quoted = false;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c == '"')
            quoted = !quoted;
        if (quoted || (c != '[' && c != ']'))
            continue;
        if (c == '[' && depth++ == 0)
            start = i;
        if (c == ']' && --depth == 0)
        {
            const auto block = text.substring(start, i + 1);
            blocks[block.fromLastOccurrenceOf("lv2:symbol \"", false, false).upToFirstOccurrenceOf("\"", false, false)] = block;
        }
    }
    return blocks;
}

TEST(LV2Apps, Lv2infoShowsUnitsTheIntervalsAndTheToggle)
{
    const auto info = test::runProgram({ "env", lv2Path(), "lv2info", pluginUri }, 30000);
    ASSERT_EQ(info.exitCode, 0) << info.output;
    const auto interval = info.output.fromFirstOccurrenceOf("Symbol:      interval", false, false).upToFirstOccurrenceOf("Port ", false, false);
    const auto points = info.output.fromLastOccurrenceOf("Scale Points:", false, false).upToFirstOccurrenceOf("Symbol:", false, false);
    for (const auto* point : { "12 = \"+12\"", "7 = \"+7\"", "19 = \"+19\"", "24 = \"+24\"", "-12 = \"-12\"" })
        EXPECT_TRUE(points.contains(point)) << point << "\n" << info.output;
    EXPECT_TRUE(interval.contains("lv2core#enumeration") && interval.contains("lv2core#integer")) << interval;
    const auto freeze = info.output.fromFirstOccurrenceOf("Symbol:      freeze", false, false).upToFirstOccurrenceOf("Port ", false, false);
    EXPECT_TRUE(freeze.contains("lv2core#toggled")) << freeze;

    const juce::TemporaryFile description(".ttl");
    const auto written = test::runProgram({ "env", lv2Path(), "lv2info", "-p", description.getFile().getFullPathName(), pluginUri }, 30000);
    ASSERT_EQ(written.exitCode, 0) << written.output;
    const auto blocks = portBlocksBySymbol(description.getFile().loadFileAsString());
    const std::pair<const char*, const char*> units[] = {
        { "decay", "s" },     { "flutter", "pc" }, { "blur", "pc" },     { "damping", "pc" },   { "mix", "pc" },
        { "size", "pc" },     { "predelay", "ms" }, { "diffusion", "pc" }, { "mod", "pc" },      { "shimmer", "pc" },
        { "interval", "semitone12TET" }, { "highcut", "hz" }, { "lowcut", "hz" }, { "output", "db" },
    };
    for (const auto& [symbol, unit] : units)
    {
        ASSERT_EQ(blocks.count(symbol), 1u) << symbol;
        EXPECT_TRUE(blocks.at(symbol).contains("units#unit> <http://lv2plug.in/ns/extensions/units#" + juce::String(unit) + ">"))
            << symbol << blocks.at(symbol);
    }
    for (const auto* symbol : { "decay", "highcut", "lowcut" })
        EXPECT_TRUE(blocks.at(symbol).contains("port-props#logarithmic")) << symbol;
    EXPECT_FALSE(blocks.at("predelay").contains("port-props#logarithmic"));
}

} // namespace
