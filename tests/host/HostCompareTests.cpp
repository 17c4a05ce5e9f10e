// A/B slots and the mix lock through the built bundles, as a host keeps them in a project: a
// document with both slots and the lock restored in a fresh instance of the VST3 and of the LV2
// comes back whole and sounds as its live slot; a document written before the slots existed
// (committed as the build of that time wrote it) restores byte for byte, with B equal to A.
#include "product/Halcyra.h"
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

namespace
{

using halcyra::Halcyra;

juce::MemoryBlock stateOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

void setPlain(Halcyra& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// What an editor user leaves in a project: A on "Deep Overcast", B on another program with its
// decay and mix turned, B active, the mix locked.
juce::MemoryBlock projectWithBothSlots()
{
    Halcyra editorSide;
    editorSide.setCurrentProgram(7);
    editorSide.selectSlot(Halcyra::slotB);
    editorSide.setCurrentProgram(2);
    setPlain(editorSide, "decay", 41.0f);
    setPlain(editorSide, "mix", 90.0f);
    editorSide.setMixLocked(true);
    return stateOf(editorSide);
}

// The same document as a build without slots reads it: the live sound's entries only.
juce::MemoryBlock withoutSlots(const juce::MemoryBlock& state)
{
    auto document = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    document->removeAttribute("mixLock");
    document->deleteAllChildElementsWithTagName("COMPARE");
    juce::MemoryBlock plain;
    juce::AudioProcessor::copyXmlToBinary(*document, plain);
    return plain;
}

std::unique_ptr<velorin_host::HostedPlugin> loadBundle(const juce::File& bundle)
{
    juce::String error;
    auto host = velorin_host::HostedPlugin::load(bundle, 48000.0, 512, error);
    EXPECT_NE(host, nullptr) << error;
    return host;
}

TEST(HostCompare, BothSlotsAndTheLockComeBackInAFreshInstanceOfEitherFormat)
{
    const auto project = projectWithBothSlots();
    // Kept for a look, and for older builds to be tried on (velorin-render --state-in).
    EXPECT_TRUE(juce::File(VELORIN_TEST_OUTPUT_DIR).getChildFile("state-with-slots.bin").replaceWithData(project.getData(), project.getSize()));
    for (const auto& bundle : { test::builtBundle(), test::builtLV2Bundle() })
    {
        SCOPED_TRACE(bundle.getFileName());
        auto fresh = loadBundle(bundle);
        ASSERT_NE(fresh, nullptr);
        fresh->setPluginState(project);
        EXPECT_EQ(fresh->pluginState(), project) << "saved again, the same bytes";
        const auto document = fresh->stateDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->getIntAttribute("mixLock"), 1);
        ASSERT_NE(document->getChildByName("COMPARE"), nullptr);
        EXPECT_EQ(document->getChildByName("COMPARE")->getIntAttribute("active"), Halcyra::slotB);

        // The live slot sounds, exactly as the same sound without slots does.
        auto reference = loadBundle(bundle);
        reference->setPluginState(withoutSlots(project));
        auto heard = test::noiseBurst(5), expected = test::noiseBurst(5);
        fresh->process(heard);
        reference->process(expected);
        EXPECT_EQ(test::largestDifference(heard, expected), 0.0f);

        // Back in an editor's processor, A is still there to switch to.
        Halcyra reopened;
        const auto saved = fresh->pluginState();
        reopened.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
        EXPECT_TRUE(reopened.isMixLocked());
        reopened.selectSlot(Halcyra::slotA);
        EXPECT_EQ(reopened.getCurrentProgram(), 7);
        EXPECT_EQ(reopened.getPresetName(), reopened.getProgramName(7));
        EXPECT_FLOAT_EQ(reopened.getParameterState().getRawParameterValue("mix")->load(), 90.0f) << "the lock kept the mix";
    }
}

TEST(HostCompare, AProjectFromBeforeTheSlotsRestoresAsItWasWithBEqualToA)
{
    // Written by velorin-render of the build before the slots: "--program 3 --set decay=23 --state-out".
    juce::MemoryBlock before;
    ASSERT_TRUE(juce::File(VELORIN_TEST_DATA).getChildFile("state-before-slots.bin").loadFileAsData(before));
    auto host = loadBundle(test::builtBundle());
    ASSERT_NE(host, nullptr);
    host->setPluginState(before);
    EXPECT_EQ(host->pluginState(), before) << "nothing is added while A/B and the lock are unused";

    Halcyra processor;
    processor.setStateInformation(before.getData(), static_cast<int>(before.getSize()));
    EXPECT_FALSE(processor.isMixLocked());
    EXPECT_EQ(processor.getActiveSlot(), Halcyra::slotA);
    const auto a = processor.makeSnapshot();
    processor.selectSlot(Halcyra::slotB);
    EXPECT_TRUE(Halcyra::isSameSound(a, processor.makeSnapshot()));
    EXPECT_EQ(processor.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ(processor.getParameterState().getRawParameterValue("decay")->load(), 23.0f);
}

} // namespace
