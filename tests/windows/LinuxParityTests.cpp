// The Windows build is the same product as the Linux build: the same samples for the same program
// and settings, and the same state bytes for the same sound, in both directions. The Linux renders
// and state come from tools/windows/linux-references.sh, run by the test command before this suite.
#include "support/HostFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{

juce::File references()
{
    return juce::File(VELORIN_LINUX_REFERENCES);
}

std::unique_ptr<juce::AudioBuffer<float>> readWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return nullptr;
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(static_cast<int>(reader->numChannels),
                                                             static_cast<int>(reader->lengthInSamples));
    reader->read(buffer.get(), 0, buffer->getNumSamples(), 0, true, true);
    return buffer;
}

struct Comparison
{
    int differingSamples = 0;
    float largestDifference = 0.0f;
    float peak = 0.0f;
};

Comparison compare(const juce::AudioBuffer<float>& linux, const juce::AudioBuffer<float>& windows)
{
    Comparison result;
    for (int c = 0; c < linux.getNumChannels(); ++c)
        for (int i = 0; i < linux.getNumSamples(); ++i)
        {
            const auto difference = std::abs(linux.getSample(c, i) - windows.getSample(c, i));
            result.differingSamples += difference != 0.0f ? 1 : 0;
            result.largestDifference = std::max(result.largestDifference, difference);
            result.peak = std::max(result.peak, std::abs(linux.getSample(c, i)));
        }
    return result;
}

int runRenderTool(const juce::StringArray& arguments, juce::String& output)
{
    juce::StringArray command { test::renderTool().getFullPathName(), "--plugin", test::builtBundle().getFullPathName() };
    command.addArray(arguments);
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return -1;
    output = process.readAllProcessOutput();
    process.waitForProcessToFinish(120000);
    return static_cast<int>(process.getExitCode());
}

TEST(LinuxParity, EveryCaseRendersTheLinuxSamples)
{
    const auto lines = juce::StringArray::fromLines(juce::File(VELORIN_PARITY_CASES).loadFileAsString());
    const auto folder = juce::File(VELORIN_TEST_OUTPUT_DIR).getChildFile("windows-renders");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory().wasOk());

    int cases = 0;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWithChar('#'))
            continue;
        juce::StringArray words;
        words.addTokens(line, " ", "");
        words.removeEmptyStrings();
        const auto name = words[0];
        words.remove(0);
        SCOPED_TRACE(name.toStdString());
        ++cases;

        const auto output = folder.getChildFile(name + ".wav");
        words.addArray(juce::StringArray { "--output", output.getFullPathName() });
        juce::String printed;
        ASSERT_EQ(runRenderTool(words, printed), 0) << printed;

        const auto linux = readWav(references().getChildFile(name + ".wav"));
        const auto windows = readWav(output);
        ASSERT_NE(linux, nullptr) << "no Linux render in " << references().getFullPathName();
        ASSERT_NE(windows, nullptr);
        ASSERT_EQ(windows->getNumSamples(), linux->getNumSamples());
        ASSERT_EQ(windows->getNumChannels(), linux->getNumChannels());

        // Bit for bit: both builds compute every coefficient with functions that agree to the bit.
        const auto result = compare(*linux, *windows);
        ASSERT_GT(result.peak, 0.001f);
        EXPECT_EQ(result.differingSamples, 0);
        EXPECT_LE(result.largestDifference, 1.0e-5f * result.peak);
        std::cout << name << ": " << result.differingSamples << " samples differ, largest difference "
                  << result.largestDifference / result.peak << " of peak\n";
    }
    EXPECT_GE(cases, 13);
}

class LinuxState : public test::HostFixture
{
protected:
    juce::MemoryBlock linuxState()
    {
        juce::MemoryBlock state;
        references().getChildFile("linux.state").loadFileAsData(state);
        return state;
    }
};

TEST_F(LinuxState, RestoresAndSavesBackByteIdentically)
{
    const auto state = linuxState();
    ASSERT_GT(state.getSize(), 100u);
    host->setPluginState(state);
    EXPECT_EQ(host->pluginState(), state);

    const auto document = host->stateDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(host->parameter("decay")->getCurrentValueAsText(), "23.5 s");
    EXPECT_EQ(host->parameter("interval")->getCurrentValueAsText(), "-12");
}

// The same sound set the same way gives the Linux bytes: a state saved on Windows is one the
// Linux build restores and saves back unchanged (the Linux suite holds its own round trip).
TEST_F(LinuxState, TheSameSoundSavesTheLinuxBytes)
{
    ASSERT_TRUE(host->chooseProgram(6));
    for (const auto& [id, text] : { std::pair { "decay", "23.5" }, { "interval", "-12" }, { "freeze", "On" }, { "highcut", "7200" } })
        ASSERT_TRUE(host->setFromText(id, text));
    host->flushParameters();
    EXPECT_EQ(host->pluginState(), linuxState());
}

} // namespace
