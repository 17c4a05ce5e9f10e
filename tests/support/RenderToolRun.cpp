/*
 * Runs a program as a child process and returns its exit code with its output, and supplies the
 * audio for such runs: a repeatable noise signal, WAV reading and writing, and a sample
 * comparison.
 */
#include "RenderToolRun.h"

#include "HostFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace test
{

ToolRun runProgram(const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start " + command[0] };

    // Draining the output before waiting keeps a talkative child from blocking on a full pipe.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(timeoutMs);
    return { static_cast<int>(process.getExitCode()), output };
}

ToolRun runRenderTool(juce::StringArray args, const juce::File& bundle)
{
    // Each insert goes to the front, so the order here is reversed: the command ends up as tool,
    // --plugin, bundle, then the caller's arguments.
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
    // A file the reader rejects gives an empty buffer with no channels.
    if (reader != nullptr)
    {
        buffer.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
        reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }
    return buffer;
}

bool writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // FileOutputStream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), sampleRate, static_cast<unsigned int>(audio.getNumChannels()), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> noiseBurst(int seed)
{
    juce::AudioBuffer<float> buffer(2, 96000);
    buffer.clear();
    juce::Random random(seed);
    // The first 12000 samples lie between -0.25 and 0.25 (a draw of 0.9 gives 0.2); the other
    // 84000 stay silent. Both channels draw from one generator, so they differ, yet a seed repeats
    // exactly.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 12000; ++i)
            buffer.setSample(c, i, 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

// Compares only the channels and samples both buffers have, so an empty buffer gives 0 against
// anything.
float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float difference = 0.0f;
    for (int c = 0; c < std::min(a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = 0; i < std::min(a.getNumSamples(), b.getNumSamples()); ++i)
            difference = std::max(difference, std::abs(a.getSample(c, i) - b.getSample(c, i)));
    return difference;
}

} // namespace test
