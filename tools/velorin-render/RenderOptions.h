// Command-line options of velorin-render.
#pragma once

#include "Automation.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace velorin_render
{

struct RenderOptions
{
    juce::File plugin;
    double sampleRate = 48000.0;
    bool sampleRateGiven = false;
    int blockSize = 512;
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter ID, value text
    juce::String program;                                        // index or name; empty = none
    juce::File stateIn, stateOut, presetFile;
    juce::File inputFile;
    juce::String signal = "impulse"; // impulse, noise, sine[:Hz]
    double lengthSeconds = -1.0;     // of the test signal; -1 = the signal's own default
    double tailSeconds = 4.0;
    juce::File outputFile;
    bool listParameters = false;
    bool printState = false;
    std::vector<AutomationLane> automation;
    bool sampleAccurate = false;
    bool analyze = false;
    juce::File jsonFile, plotFile;

    bool renders() const { return outputFile != juce::File() || analyze; }
};

// Parses the arguments (without the program name). Returns an error text on bad input.
std::optional<juce::String> parseOptions(const juce::StringArray& args, RenderOptions& options);

juce::String usage();

} // namespace velorin_render
