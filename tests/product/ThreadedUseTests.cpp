// The processor as hosts use it from several threads at once: the audio thread renders with Vary
// drifting while a host thread changes programs, automates or restores state and the message
// thread opens editors, randomises, undoes and sets Vary ranges. ThreadSanitizer watches every
// access of these tests (the test command runs them in a build of their own); each test also
// checks that what the threads leave behind is consistent.
#include "framework/editor/Lv2EditorPorts.h"
#include "framework/processor/Lv2ControlPorts.h"
#include "framework/processor/ThreadRules.h"
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <set>
#include <thread>

namespace
{

// A play head at 120 beats per minute, stopped: Vary runs on its free clock.
class StoppedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(120.0);
        return info;
    }
};

// Renders noise in 256-sample blocks on a thread of its own until stopped.
class AudioThread
{
public:
    explicit AudioThread(halcyra::Halcyra& processorToRun)
        : processor(processorToRun), thread([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    bool everythingFinite() const { return allFinite; }
    int blocks() const { return blockCount; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random noise(11);
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample(c, i, 0.5f * (noise.nextFloat() - 0.5f));
            processor.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    allFinite = allFinite && std::isfinite(buffer.getSample(c, i));
            ++blockCount;
            std::this_thread::yield();
        }
    }

    halcyra::Halcyra& processor;
    std::atomic<bool> running { true };
    std::atomic<bool> allFinite { true };
    std::atomic<int> blockCount { 0 };
    std::thread thread;
};

class ThreadedUse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayHead(&playHead);
        processor.prepareToPlay(48000.0, 256);
        // Vary at 1/64 on three knobs: new offsets every 31 ms, published to every reader.
        auto& vary = processor.getVaryModulator();
        vary.setRateIndex(0);
        for (const auto* id : { "decay", "size", "blur" })
            vary.setRange(vary.indexOf(id), 0.3f);
    }

    float plain(const char* id)
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        return parameter->convertFrom0to1(parameter->getValue());
    }

    // Every effective value is a number inside its parameter's range.
    void expectEffectiveValuesInRange()
    {
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
            const auto id = ranged->getParameterID();
            const auto value = processor.parameterPointer(id.toRawUTF8())->load();
            EXPECT_TRUE(std::isfinite(value)) << id;
            EXPECT_GE(value, ranged->getNormalisableRange().start) << id;
            EXPECT_LE(value, ranged->getNormalisableRange().end) << id;
        }
    }

    // Pumps the message thread until `done` or five seconds.
    static void pumpUntil(const std::atomic<bool>& done)
    {
        for (int i = 0; i < 500 && !done; ++i)
            test::pumpMessages(10);
    }

    StoppedPlayHead playHead;
    halcyra::Halcyra processor;
};

TEST_F(ThreadedUse, ProgramsLoadFromAHostThreadWhileAudioRunsAndEditorsComeAndGo)
{
    AudioThread audio(processor);
    std::atomic<bool> hostDone { false };
    std::thread host([&] {
        for (int round = 0; round < 60; ++round)
        {
            processor.setCurrentProgram(round % processor.getNumPrograms());
            juce::MemoryBlock state;
            processor.getStateInformation(state);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        processor.setCurrentProgram(7);
        hostDone = true;
    });

    while (!hostDone)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        test::pumpMessages(40); // long enough for the knobs, bars and tail view to poll
        editor.reset();
    }
    host.join();
    test::pumpMessages(20);
    audio.stop();

    EXPECT_TRUE(audio.everythingFinite());
    EXPECT_EQ(processor.getCurrentProgram(), 7);
    EXPECT_EQ(processor.getPresetName(), processor.getProgramName(7));
    EXPECT_FLOAT_EQ(plain("decay"), 30.0f); // "Deep Overcast"
    expectEffectiveValuesInRange();
}

// The program, the name and the file are one record: whatever the moment the editor or the undo
// history reads it while a host thread loads programs, the name is that of the program.
TEST_F(ThreadedUse, TheProgramAndItsNameAreReadAsOneRecord)
{
    std::atomic<bool> hostDone { false };
    std::thread host([&] {
        for (int round = 0; round < 200; ++round)
            processor.setCurrentProgram(1 + round % (processor.getNumPrograms() - 1));
        hostDone = true;
    });
    int mismatches = 0, reads = 0;
    while (!hostDone || reads == 0)
    {
        const auto identity = processor.getPresetIdentity();
        mismatches += identity.name == processor.getProgramName(identity.program) ? 0 : 1;
        processor.pushUndoSnapshot();
        ++reads;
    }
    host.join();
    EXPECT_EQ(mismatches, 0) << "of " << reads << " reads";

    // Every entry the history took pairs a program with its own name.
    for (int steps = 0; steps < ambient::BaseProcessor::maxUndoEntries && processor.canUndo(); ++steps)
    {
        processor.undo();
        EXPECT_EQ(processor.getPresetName(), processor.getProgramName(processor.getCurrentProgram())) << steps;
    }
}

TEST_F(ThreadedUse, RandomAndUndoWhileTheHostAutomates)
{
    AudioThread audio(processor);
    std::atomic<bool> messageDone { false };
    std::thread host([&] {
        auto* decay = processor.getParameterState().getParameter("decay");
        auto* mix = processor.getParameterState().getParameter("mix");
        for (int step = 0; !messageDone; ++step)
        {
            decay->beginChangeGesture();
            decay->setValueNotifyingHost(static_cast<float>(step % 100) / 100.0f);
            decay->endChangeGesture();
            mix->setValueNotifyingHost(static_cast<float>(step % 37) / 37.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    for (int round = 0; round < 30; ++round)
    {
        processor.randomize();
        test::pumpMessages(2);
        if (round % 3 == 2)
            processor.undo();
        if (round % 6 == 5)
            processor.redo();
    }
    messageDone = true;
    host.join();
    test::pumpMessages(20);
    audio.stop();

    EXPECT_TRUE(audio.everythingFinite());
    EXPECT_GE(processor.getHistoryPosition(), 0);
    EXPECT_LT(processor.getHistoryPosition(), processor.getHistorySize());
    expectEffectiveValuesInRange();
}

TEST_F(ThreadedUse, StateRestoresFromAHostThreadWhileTheEditorSetsVaryRanges)
{
    // One state with a Vary range on "mod" and one without any.
    auto& vary = processor.getVaryModulator();
    const auto modIndex = vary.indexOf("mod");
    juce::MemoryBlock withoutVary, withVary;
    {
        halcyra::Halcyra other;
        other.getStateInformation(withoutVary);
        other.getVaryModulator().setRange(modIndex, 0.25f);
        other.getStateInformation(withVary);
    }

    AudioThread audio(processor);
    std::atomic<bool> hostDone { false };
    std::thread host([&] {
        for (int round = 0; round < 200; ++round)
        {
            const auto& state = round % 2 == 0 ? withVary : withoutVary;
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        }
        hostDone = true;
    });

    const auto flutterIndex = vary.indexOf("flutter");
    for (int round = 0; !hostDone; ++round)
    {
        vary.setRange(flutterIndex, round % 2 == 0 ? 0.2f : 0.0f);
        if (round % 16 == 0)
            test::pumpMessages(1);
    }
    host.join();
    test::pumpMessages(20);

    int active = 0;
    for (int i = 0; i < vary.getNumEntries(); ++i)
        active += vary.getRange(i) > 0.0f ? 1 : 0;
    EXPECT_EQ(vary.getActiveCount(), active);

    audio.stop();
    EXPECT_TRUE(audio.everythingFinite());
    expectEffectiveValuesInRange();
}

// A host that restores a state or changes the program on its own thread and then destroys the
// processor there (as LV2 and VST3 hosts on Linux do, while the plug-in's message thread runs):
// the work the processor handed to the message thread must never run on a processor being
// destroyed.
// The A/B slots and the lock are read by a host thread saving state and written by one restoring
// it while the editor switches and copies: every saved document names a slot and holds a whole
// other sound, and the lock ends as the last restore left it.
TEST_F(ThreadedUse, SlotsSwitchWhileAHostThreadSavesAndRestoresThem)
{
    juce::MemoryBlock withSlots, plain;
    {
        halcyra::Halcyra other;
        other.getStateInformation(plain);
        other.setCurrentProgram(3);
        other.selectSlot(halcyra::Halcyra::slotB);
        other.setCurrentProgram(5);
        other.setMixLocked(true);
        other.getStateInformation(withSlots);
    }

    AudioThread audio(processor);
    std::atomic<bool> hostDone { false };
    std::atomic<int> brokenDocuments { 0 };
    std::thread host([&] {
        for (int round = 0; round < 200; ++round)
        {
            const auto& state = round % 2 == 0 ? withSlots : plain;
            processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            juce::MemoryBlock saved;
            processor.getStateInformation(saved);
            const auto document = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
            const auto* compare = document != nullptr ? document->getChildByName("COMPARE") : nullptr;
            if (document == nullptr || (compare != nullptr && compare->getChildByName("PARAMS") == nullptr))
                ++brokenDocuments;
        }
        processor.setStateInformation(withSlots.getData(), static_cast<int>(withSlots.getSize()));
        hostDone = true;
    });

    for (int round = 0; !hostDone; ++round)
    {
        if (round % 3 == 2)
            processor.copyActiveSlotToOther();
        else
            processor.selectSlot(round % 2);
        if (round % 8 == 0)
            test::pumpMessages(1);
    }
    host.join();
    test::pumpMessages(20);
    audio.stop();

    EXPECT_EQ(brokenDocuments, 0);
    EXPECT_TRUE(processor.isMixLocked());
    EXPECT_TRUE(audio.everythingFinite());
    expectEffectiveValuesInRange();
}

TEST(ThreadedLifetime, ProcessorsDestroyedOnAHostThreadWhileTheirDeferredWorkRuns)
{
    juce::MemoryBlock state;
    {
        halcyra::Halcyra source;
        source.getStateInformation(state);
    }

    for (int round = 0; round < 40; ++round)
    {
        // Even rounds keep the processor: its deferred history reset must have run. Odd rounds
        // destroy it on the host thread at once (the sanitizers watch those).
        const auto destroyOnHost = round % 2 == 1;
        auto processor = std::make_unique<halcyra::Halcyra>();
        std::atomic<bool> hostDone { false };
        std::thread host([&] {
            processor->setCurrentProgram(round % 9);
            processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            if (destroyOnHost)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 8)));
                processor.reset();
            }
            hostDone = true;
        });
        while (!hostDone)
            test::pumpMessages(1);
        host.join();
        test::pumpMessages(5); // calls queued for a processor that is gone find it closed
        EXPECT_EQ(processor == nullptr, destroyOnHost);
        if (processor != nullptr)
        {
            EXPECT_EQ(processor->getHistorySize(), 1) << "the restore's history reset ran";
        }
    }
}

// The LV2's control ports: the audio thread applies the host's port values at each block while
// the host automates decay and plays the editor's writes of mix back into its port, and the
// message thread moves mix and reports it to the host.
TEST_F(ThreadedUse, Lv2PortsApplyWhileTheEditorReportsItsChanges)
{
    ambient::Lv2ControlPorts ports(processor, 9);
    std::array<float, 15> buffers {};
    for (int i = 0; i < ports.size(); ++i)
    {
        buffers[static_cast<size_t>(i)] = ambient::Lv2PortMapping(*processor.getParameters()[i]).defaultValue;
        ports.connect(ports.portIndex(i), &buffers[static_cast<size_t>(i)]);
    }
    const auto decayPort = 0, mixPort = 4;
    std::atomic<float> hostMix { buffers[mixPort] }; // the host's copy of the mix port, written by the editor
    std::atomic<bool> done { false };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 400; ++block)
        {
            buffers[decayPort] = block % 40 < 20 ? 6.0f : 12.0f; // the host's automation
            buffers[mixPort] = hostMix;
            ports.applyHostChanges();
            buffer.clear();
            buffer.setSample(0, 0, 1.0f);
            processor.processBlock(buffer, midi);
        }
        done = true;
    });
    {
        ambient::Lv2EditorPorts editor(ports, [&](uint32_t index, float value) {
            if (index == ports.portIndex(mixPort))
                hostMix = value;
        });
        for (int step = 0; !done; ++step)
        {
            auto* mix = processor.getParameterState().getParameter("mix");
            mix->setValueNotifyingHost(static_cast<float>(step % 10) / 10.0f);
            editor.writeChanges();
            test::pumpMessages(1);
        }
    }
    audio.join();
    expectEffectiveValuesInRange();
    EXPECT_FLOAT_EQ(plain("decay"), 12.0f); // the last automated value
}

//==============================================================================
// The entries that belong to the message thread say so when another thread enters them (a debug
// build stops there; here a handler hears it), and say nothing on the message thread.
std::mutex offThreadMutex;
std::set<std::string> offThreadEntries;

void recordOffThreadEntry(const char* entry)
{
    const std::lock_guard<std::mutex> lock(offThreadMutex);
    offThreadEntries.insert(entry);
}

TEST(ThreadRules, EveryMessageThreadEntrySaysSoWhenAHostThreadEntersIt)
{
    halcyra::Halcyra processor;
    const std::set<std::string> entries { "applySnapshot", "canRedo", "canUndo", "copyActiveSlotToOther",
                                          "identifyAsPreset", "loadUserPreset", "performUndoable", "pushUndoSnapshot",
                                          "randomize", "randomizeSection", "redo", "selectSlot",
                                          "soundDiffersFromPreset", "startHistory", "undo" };
    const auto enterEach = [&processor] {
        processor.applySnapshot(processor.makeSnapshot());
        processor.performUndoable([] {});
        processor.pushUndoSnapshot();
        processor.canRedo();
        processor.canUndo();
        processor.copyActiveSlotToOther();
        processor.selectSlot(processor.getActiveSlot()); // the slot it is on: nothing else happens
        processor.identifyAsPreset("Named");
        processor.loadUserPreset(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("no such.twpreset"));
        processor.randomize();
        processor.randomizeSection({ "decay" });
        processor.redo();
        processor.soundDiffersFromPreset();
        processor.startHistory();
        processor.undo();
    };
    ambient::threads::setOffThreadHandler(recordOffThreadEntry);

    enterEach(); // the message thread
    EXPECT_TRUE(offThreadEntries.empty());

    std::thread host(enterEach);
    host.join();
    ambient::threads::setOffThreadHandler(nullptr);
    EXPECT_EQ(offThreadEntries, entries);
}

} // namespace
