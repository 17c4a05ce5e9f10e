// Loads the built VST3 bundle through JUCE's VST3 hosting for one test, as a DAW would.
#pragma once

#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

namespace test
{

juce::File builtBundle();
juce::File builtLV2Bundle();
juce::File renderTool();

class HostFixture : public ::testing::Test
{
protected:
    void SetUp() override { load(48000.0, 512); }

    void load(double sampleRate, int blockSize);

    std::unique_ptr<velorin_host::HostedPlugin> host;
};

} // namespace test
