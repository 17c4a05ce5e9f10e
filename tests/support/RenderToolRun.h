// Runs the built velorin-render on the built VST3 bundle in a child process, as a user would.
#pragma once

#include <juce_core/juce_core.h>

namespace test
{

struct ToolRun
{
    int exitCode;
    juce::String output; // standard output and standard error
};

// On the built VST3 unless another bundle is given.
ToolRun runRenderTool(juce::StringArray args, const juce::File& bundle = {});

} // namespace test
