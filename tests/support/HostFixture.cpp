/*
 * Locates the built artefacts from compile-time paths and loads the VST3 bundle into the fixture's
 * host.
 */
#include "HostFixture.h"

namespace test
{

juce::File builtBundle()
{
    return juce::File(VELORIN_TEST_BUNDLE);
}

juce::File builtLV2Bundle()
{
    return juce::File(VELORIN_TEST_LV2_BUNDLE);
}

juce::File renderTool()
{
    return juce::File(VELORIN_TEST_RENDER_TOOL);
}

void HostFixture::load(double sampleRate, int blockSize)
{
    // Lets go of the previous plug-in before loading the next, as when a test calls load again
    // after SetUp.
    host.reset();
    juce::String error;
    host = velorin_host::HostedPlugin::load(builtBundle(), sampleRate, blockSize, error);
    ASSERT_NE(host, nullptr) << error << " (" << builtBundle().getFullPathName() << ")";
}

} // namespace test
