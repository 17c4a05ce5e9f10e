/*
 * Runs the render tool as a separate command line and judges it by its exit code, its printed text
 * and the sound file it writes. Settings are checked in the XML that --print-state adds to the
 * output, so those tests cut the text at "<?xml" before parsing it. Sound goes to temporary files.
 * The runs keep nothing in common unless a test hands a file from one to the next, as the state
 * test does.
 */
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{

using test::ToolRun;

ToolRun runTool(juce::StringArray args)
{
    return test::runRenderTool(std::move(args));
}

TEST(RenderTool, ListsTheParametersWithTheirTexts)
{
    const auto run = runTool({ "--list" });
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto lines = juce::StringArray::fromLines(run.output);
    const char* expectedStarts[] = { " 0  decay       Decay        1.00 s .. 60.0 s",
                                     " 4  mix         Mix          0.00 % .. 100 %",
                                     "10  interval    Interval     +12 .. -12",
                                     "11  highcut     High Cut     1.00 kHz .. 20.00 kHz",
                                     "14  output      Output       -24.0 dB .. 12.0 dB" };
    for (const auto* start : expectedStarts)
    {
        // The first two characters are the right-aligned index: " 4" trims to 4, "10" stays 10.
        // That number also picks the output line, so the list has to start on the very first line;
        // a heading above it would shift the rows. A list that is too short gives an empty string
        // here, which fails the check instead of crashing.
        const auto index = juce::String(start).substring(0, 2).trim().getIntValue();
        EXPECT_TRUE(lines[index].startsWith(start)) << lines[index];
    }
    EXPECT_TRUE(lines[0].contains("default 8.00 s"));
    EXPECT_TRUE(lines[11].contains("default 12.00 kHz"));
}

TEST(RenderTool, RendersATestSignalWithTheSettingsApplied)
{
    const juce::TemporaryFile wav(".wav");
    const auto run = runTool({ "--signal", "sine:1000", "--length", "0.5", "--tail", "0.25", "--rate", "44100",
                               "--block", "100", "--set", "decay=12", "--set", "interval=+7", "--output",
                               wav.getFile().getFullPathName(), "--print-state" });
    ASSERT_EQ(run.exitCode, 0) << run.output;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(wav.getFile()));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 44100.0);
    EXPECT_EQ(reader->numChannels, 2u);
    // 0.75 s at 44100 Hz is 33075 frames, which is 330 blocks of 100 and 75 more. A length rounded
    // up to whole blocks would be 33100 and fail.
    EXPECT_EQ(reader->lengthInSamples, juce::roundToInt(0.75 * 44100));

    // Whatever the tool prints ahead of the state is cut off, since the parser needs the XML to
    // come first.
    const auto document = juce::parseXML(run.output.fromFirstOccurrenceOf("<?xml", true, false));
    ASSERT_NE(document, nullptr) << run.output;
    const auto* decay = document->getChildByAttribute("id", "decay");
    const auto* interval = document->getChildByAttribute("id", "interval");
    ASSERT_NE(decay, nullptr);
    ASSERT_NE(interval, nullptr);
    EXPECT_NEAR(decay->getDoubleAttribute("value"), 12.0, 1.0e-3);
    // The text +7 is stored as 1, not as 7: the state's value for this parameter is not the number
    // shown to the user.
    EXPECT_EQ(interval->getDoubleAttribute("value"), 1.0);
}

TEST(RenderTool, AppliesProgramsStatesAndUserPresets)
{
    const juce::TemporaryFile state(".state"), preset(".twpreset");
    // The preset names blur alone, so the last run can show what happens to a parameter that a
    // preset leaves out.
    preset.getFile().replaceWithText(R"(<?xml version="1.0"?><PARAMS><PARAM id="blur" value="12"/><VARY/></PARAMS>)");

    auto run = runTool({ "--program", "Deep Overcast", "--state-out", state.getFile().getFullPathName(), "--print-state" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("presetName=\"Deep Overcast\""));

    // The decay of 30 s can only have come through the state file, while mix=20 has to win over
    // the mix stored there.
    run = runTool({ "--state-in", state.getFile().getFullPathName(), "--set", "mix=20", "--print-state" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto document = juce::parseXML(run.output.fromFirstOccurrenceOf("<?xml", true, false));
    ASSERT_NE(document, nullptr);
    EXPECT_NEAR(document->getChildByAttribute("id", "decay")->getDoubleAttribute("value"), 30.0, 1.0e-3);
    EXPECT_NEAR(document->getChildByAttribute("id", "mix")->getDoubleAttribute("value"), 20.0, 1.0e-3);

    run = runTool({ "--program", "7", "--preset", preset.getFile().getFullPathName(), "--print-state" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    document = juce::parseXML(run.output.fromFirstOccurrenceOf("<?xml", true, false));
    ASSERT_NE(document, nullptr);
    EXPECT_NEAR(document->getChildByAttribute("id", "blur")->getDoubleAttribute("value"), 12.0, 1.0e-3);
    EXPECT_NEAR(document->getChildByAttribute("id", "decay")->getDoubleAttribute("value"), 8.0, 1.0e-3); // not in the preset
    // The preset takes over the shown name, from its file name, but the program number stays at
    // the 7 chosen before it.
    EXPECT_EQ(document->getStringAttribute("presetName"), preset.getFile().getFileNameWithoutExtension());
    EXPECT_EQ(document->getIntAttribute("preset"), 7);
}

TEST(RenderTool, NonNumbersTypedForParametersGiveTheirDefaults)
{
    const juce::TemporaryFile wav(".wav");
    // Three kinds of bad value: a not-a-number, an infinity and plain text. None of them is an
    // error, so the run still has to render and exit with 0.
    const auto run = runTool({ "--signal", "noise", "--length", "0.2", "--tail", "0.2", "--set", "output=nan", "--set", "mix=inf",
                               "--set", "decay=abc", "--output", wav.getFile().getFullPathName(), "--print-state" });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.output.contains("-200 dBFS")) << run.output; // a finite render, not silence

    const auto document = juce::parseXML(run.output.fromFirstOccurrenceOf("<?xml", true, false));
    ASSERT_NE(document, nullptr) << run.output;
    // The infinite mix has to land on its default of 40, not on 100, the upper end of its range.
    const std::pair<const char*, double> defaults[] = { { "output", 0.0 }, { "mix", 40.0 }, { "decay", 8.0 } };
    for (const auto& [id, value] : defaults)
    {
        const auto* entry = document->getChildByAttribute("id", id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_NEAR(entry->getDoubleAttribute("value"), value, 1.0e-4) << id;
    }
    // Searches the whole state, not just the three parameters, and in lower case so that any
    // spelling of NaN is found.
    EXPECT_FALSE(document->toString().toLowerCase().contains("nan"));
}

TEST(RenderTool, RefusesUnknownParametersAndOptions)
{
    EXPECT_NE(runTool({ "--set", "nothing=3" }).exitCode, 0);
    EXPECT_NE(runTool({ "--frobnicate" }).exitCode, 0);
    // An output path is given here so that the unknown signal, not the lack of an output, is what
    // gets the run refused.
    EXPECT_NE(runTool({ "--signal", "square", "--output", "/tmp/never.wav" }).exitCode, 0);
    EXPECT_NE(runTool({ "--preset", "/nonexistent/none.twpreset" }).exitCode, 0);
    EXPECT_NE(runTool({ "--program", "No Such Sound" }).exitCode, 0);
}

} // namespace
