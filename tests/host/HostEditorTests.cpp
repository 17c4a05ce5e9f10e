// The editor of the built VST3 as a host opens it: in its own window on the (virtual) desktop,
// opened and closed again and again while the audio thread runs, and sized by the host.
#include "support/DesktopMouse.h"
#include "support/HostFixture.h"
#include "support/MessagePump.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{

// Runs noise through the plug-in on a thread of its own, as a host's audio thread does, until
// destroyed; remembers whether every sample came out finite.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& pluginToRun) : plugin(pluginToRun), thread([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    bool allFinite() const { return finite; }
    int blocks() const { return processed; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        juce::Random noise(71);
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(c, i, 0.5f * (noise.nextFloat() - 0.5f));
            plugin.processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite = false;
            ++processed;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::atomic<bool> finite { true };
    std::atomic<int> processed { 0 };
    std::thread thread;
};

class HostEditor : public test::HostFixture
{
protected:
    void SetUp() override
    {
        test::ignoreXErrors();
        HostFixture::SetUp();
    }

    // Opens the editor in a window of its own, as a host does; the plug-in's view is attached
    // once the window is on the desktop and visible.
    std::unique_ptr<juce::AudioProcessorEditor> open()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(host->instance().createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->addToDesktop(0);
            editor->setVisible(true);
        }
        return editor;
    }

    // Closes the editor once the X events of its last resize are handled. JUCE's host-side
    // XEmbedComponent posts a call to itself for a client's ConfigureNotify that it does not cancel
    // when destroyed, so a close right after a resize would let that call reach a dead host
    // component (in the test's host code, not in the plug-in).
    static void close(std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        test::pumpMessages(150);
        editor.reset();
    }
};

TEST_F(HostEditor, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    AudioThread audio(host->instance());
    juce::Rectangle<int> firstSize;
    for (int round = 0; round < 100; ++round)
    {
        auto editor = open();
        ASSERT_NE(editor, nullptr);
        test::pumpMessages(round % 10 == 0 ? 60 : 3); // now and then long enough for the editor's timers
        if (round == 0)
            firstSize = editor->getLocalBounds();
        EXPECT_EQ(editor->getLocalBounds(), firstSize) << "round " << round;
        editor.reset();
        EXPECT_EQ(host->instance().getActiveEditor(), nullptr);
        test::pumpMessages(round % 10 == 0 ? 30 : 1);
    }
    EXPECT_GT(firstSize.getWidth(), 100);
    EXPECT_GT(audio.blocks(), 0);
    EXPECT_TRUE(audio.allFinite());
}

TEST_F(HostEditor, HostSizesWhileOpenStayWithinTheRules)
{
    AudioThread audio(host->instance());
    auto editor = open();
    ASSERT_NE(editor, nullptr);
    test::pumpMessages(20);
    const auto design = editor->getLocalBounds();
    ASSERT_GT(design.getHeight(), 0);
    const auto aspect = static_cast<double>(design.getWidth()) / design.getHeight();

    // JUCE's hosting asks the plug-in to constrain every size before applying it: whatever the
    // request, the window ends within 0.6 to 2.5 times the design size, near its aspect ratio.
    const std::pair<int, int> requests[] = { { 1400, 336 }, { 872, 900 }, { 0, 0 },       { 1, 1 },
                                             { 10000, 10000 }, { 523, 202 }, { 2180, 840 }, { 1308, 504 } };
    for (const auto& [w, h] : requests)
    {
        SCOPED_TRACE(juce::String(w) + " x " + juce::String(h));
        editor->setSize(w, h);
        test::pumpMessages(20);
        const auto size = editor->getLocalBounds();
        EXPECT_GE(size.getWidth(), design.getWidth() * 6 / 10 - 1);
        EXPECT_LE(size.getWidth(), design.getWidth() * 5 / 2 + 1);
        EXPECT_GE(size.getHeight(), design.getHeight() * 6 / 10 - 1);
        EXPECT_LE(size.getHeight(), design.getHeight() * 5 / 2 + 1);
        EXPECT_NEAR(static_cast<double>(size.getWidth()) / size.getHeight(), aspect, 0.02 * aspect);
    }
    close(editor);
    test::pumpMessages(20);
    EXPECT_TRUE(audio.allFinite());
}

} // namespace
