#include "RenderToolRun.h"

#include "HostFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace test
{

ToolRun runProgram(const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start " + command[0] };

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(timeoutMs);
    return { static_cast<int>(process.getExitCode()), output };
}

ToolRun runRenderTool(juce::StringArray args, const juce::File& bundle)
{
    args.insert(0, (bundle == juce::File() ? builtBundle() : bundle).getFullPathName());
    args.insert(0, "--plugin");
    args.insert(0, renderTool().getFullPathName());
    return runProgram(args);
}

juce::AudioBuffer<float> readWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    juce::AudioBuffer<float> buffer;
    if (reader != nullptr)
    {
        buffer.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }
    return buffer;
}

bool writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

} // namespace test
