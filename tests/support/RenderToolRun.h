// Runs the built velorin-render, and other programs a user would run beside it (LV2 hosts, lilv's
// tools), in a child process; reads and writes the WAV files they exchange.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace test
{

struct ToolRun
{
    int exitCode;
    juce::String output; // standard output and standard error
};

// Any program, killed after `timeoutMs`; -1 when it could not start.
ToolRun runProgram(const juce::StringArray& command, int timeoutMs = 120000);

// On the built VST3 unless another bundle is given.
ToolRun runRenderTool(juce::StringArray args, const juce::File& bundle = {});

// Empty when the file cannot be read.
juce::AudioBuffer<float> readWav(const juce::File& file);
bool writeFloatWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Two seconds at 48 kHz: a quarter second of stereo noise, then silence for the tail.
juce::AudioBuffer<float> noiseBurst(int seed);

// The largest difference between two renders' samples, over the channels and length they share.
float largestDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

} // namespace test
