// What the Standalone app adds to the plug-in: its state saved soon after every change, once the
// change has settled; the tempo Vary follows, from a play head of its own; JACK beside ALSA.
#include "framework/processor/FixedTempoPlayHead.h"
#include "framework/processor/StateAutosave.h"
#include "product/Halcyra.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

namespace
{

TEST(StateAutosave, SavesAChangeOnceItHasSettledAndNothingElse)
{
    halcyra::Halcyra processor;
    int saves = 0;
    ambient::StateAutosave autosave(processor, [&saves] { ++saves; }, 1000000); // polled by hand
    autosave.poll();
    EXPECT_EQ(saves, 0); // nothing changed

    auto* decay = processor.getParameterState().getParameter("decay");
    decay->setValueNotifyingHost(0.2f);
    autosave.poll();
    EXPECT_EQ(saves, 0); // still moving, perhaps
    decay->setValueNotifyingHost(0.3f);
    autosave.poll();
    EXPECT_EQ(saves, 0);
    autosave.poll();
    EXPECT_EQ(saves, 1); // settled: saved once
    autosave.poll();
    EXPECT_EQ(saves, 1);

    // A change back to what was saved needs no save; a preset name is part of the state.
    decay->setValueNotifyingHost(0.4f);
    decay->setValueNotifyingHost(0.3f);
    autosave.poll();
    autosave.poll();
    EXPECT_EQ(saves, 1);
    processor.setCurrentProgram(2);
    autosave.poll();
    autosave.poll();
    EXPECT_EQ(saves, 2);

    // What the app saved itself counts as saved.
    decay->setValueNotifyingHost(0.9f);
    autosave.markSaved();
    autosave.poll();
    autosave.poll();
    EXPECT_EQ(saves, 2);
}

TEST(FixedTempoPlayHead, GivesThePluginTheTempoTheUserSet)
{
    halcyra::Halcyra processor;
    ambient::FixedTempoPlayHead tempo;
    processor.setPlayHead(&tempo);
    const auto bpm = [&processor] { return *processor.getPlayHead()->getPosition()->getBpm(); };
    EXPECT_EQ(bpm(), 120.0);
    for (const auto& [set, read] : { std::pair { 90.0, 90.0 }, { 5.0, 20.0 }, { 5000.0, 999.0 }, { std::nan(""), 120.0 } })
    {
        tempo.setTempo(set);
        EXPECT_EQ(bpm(), read) << set;
    }
    EXPECT_FALSE(processor.getPlayHead()->getPosition()->getIsPlaying());
    processor.setPlayHead(nullptr);
}

#if JUCE_LINUX
TEST(StandaloneAudio, JackIsOfferedBesideAlsa)
{
    juce::AudioDeviceManager devices;
    juce::StringArray types;
    for (auto* type : devices.getAvailableDeviceTypes())
        types.add(type->getTypeName());
    EXPECT_TRUE(types.contains("JACK")) << types.joinIntoString(", ");
    EXPECT_TRUE(types.contains("ALSA")) << types.joinIntoString(", ");
}
#endif

} // namespace
