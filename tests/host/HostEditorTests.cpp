// The editor of the built VST3 as a host opens it: in its own window on the (virtual) desktop,
// opened and closed again and again while the audio thread runs, and sized by the host.
#include "framework/editor/Knob.h"
#include "kit/layout/LayoutSolver.h"
#include "product/HalcyraLayout.h"
#include "support/DesktopMouse.h"
#include "support/HostFixture.h"
#include "support/MessagePump.h"

#include <atomic>
#include <cmath>
#include <thread>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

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
#if !JUCE_WINDOWS
        test::ignoreXErrors();
#endif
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
    ASSERT_EQ(design, juce::Rectangle<int>(872, 336));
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

    // The limits themselves are reachable, within the pixels JUCE's aspect rounding moves them
    // (523 x 202 is not exactly on the 872 : 336 ratio).
    for (const auto& limit : { juce::Rectangle<int>(523, 202), juce::Rectangle<int>(2180, 840) })
    {
        editor->setSize(limit.getWidth(), limit.getHeight());
        test::pumpMessages(20);
        EXPECT_NEAR(editor->getWidth(), limit.getWidth(), 2);
        EXPECT_NEAR(editor->getHeight(), limit.getHeight(), 2);
    }
    close(editor);
    test::pumpMessages(20);
    EXPECT_TRUE(audio.allFinite());
}

// Closed at one size, the editor opens again at it, in this instance and in a project saved and
// loaded again; the size is no sound: the undo history and the presets know nothing of it.
TEST_F(HostEditor, TheEditorReopensAtTheSizeTheUserLeftIt)
{
    auto editor = open();
    ASSERT_NE(editor, nullptr);
    test::pumpMessages(20);
    editor->setSize(2180, 840);
    test::pumpMessages(20);
    close(editor);

    editor = open();
    ASSERT_NE(editor, nullptr);
    test::pumpMessages(20);
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(2180, 840));
    editor->setSize(1308, 504);
    test::pumpMessages(20);
    close(editor);

    juce::MemoryBlock state;
    host->instance().getStateInformation(state);
    load(48000.0, 512); // a new instance, as a project reopened
    host->instance().setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    editor = open();
    ASSERT_NE(editor, nullptr);
    test::pumpMessages(20);
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(1308, 504));
    close(editor);
}

// What the host hears of one parameter: gesture starts and ends and value changes, in order.
class GestureLog : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged(int, float) override { events.push_back('v'); }
    void parameterGestureChanged(int, bool starting) override { events.push_back(starting ? 'b' : 'e'); }

    // The log with runs of value changes folded into one: "bve" for one gesture.
    std::string folded() const
    {
        std::string result;
        for (const auto event : events)
            if (result.empty() || event != 'v' || result.back() != 'v')
                result += event;
        return result;
    }

    std::vector<char> events;
};

#if JUCE_WINDOWS
// Real pointer events through the system's input queue (SendInput), the road a user's mouse
// takes into the plug-in's own window.
class ScreenPointer
{
public:
    bool isReady() const { return true; }

    void moveTo(juce::Point<int> screen)
    {
        SetCursorPos(screen.x, screen.y);
        settle();
    }

    void button(bool down)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        SendInput(1, &input, sizeof(input));
        settle();
    }

private:
    static void settle() { test::pumpMessages(30); }
};
#else
// Real pointer events through the X server (the XTest extension), the road a user's mouse takes
// into the plug-in's own window.
class ScreenPointer
{
public:
    ScreenPointer() : display(XOpenDisplay(nullptr)) {}
    ~ScreenPointer()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    bool isReady() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    void moveTo(juce::Point<int> screen)
    {
        XTestFakeMotionEvent(display, -1, screen.x, screen.y, CurrentTime);
        settle();
    }

    void button(bool down)
    {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        settle();
    }

private:
    void settle()
    {
        XFlush(display);
        test::pumpMessages(30);
    }

    Display* display;
};
#endif

TEST_F(HostEditor, TurningAKnobIsOneHostGesture)
{
#if !JUCE_WINDOWS
    // This test moves the display's one pointer, which every other test on the same display may
    // be reading: it runs again in a child process with an X server of its own. (The Windows
    // suite runs one test at a time.)
    if (juce::SystemStats::getEnvironmentVariable("VELORIN_OWN_DISPLAY", {}).isEmpty())
    {
        const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
        juce::ChildProcess child;
        ASSERT_TRUE(child.start(juce::StringArray { "env", "VELORIN_OWN_DISPLAY=1", "xvfb-run", "-a", self,
                                                    "--gtest_filter=HostEditor.TurningAKnobIsOneHostGesture" },
                                juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE(child.waitForProcessToFinish(180000)) << output;
        EXPECT_EQ(child.getExitCode(), 0u) << output;
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
        return;
    }
#endif

    ScreenPointer pointer;
    ASSERT_TRUE(pointer.isReady());
    AudioThread audio(host->instance());

    auto editor = open();
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(20, 20);
    test::pumpMessages(300); // the plug-in's window is mapped into the host's

    // The "decay" knob's dial, from the product's own layout, at scale 1 (the editor's size).
    ASSERT_EQ(editor->getWidth(), 872);
    const auto layout = tw::layout::solveLayout(halcyra::makeLayoutDescription());
    const auto* cell = layout.findCell("decay");
    ASSERT_NE(cell, nullptr);
    const auto metrics = ambient::knobMetrics(0);
    const auto dial = editor->localPointToGlobal(juce::Point<float>(cell->x + cell->w / 2.0f,
                                                                     cell->y + metrics.knobTop + metrics.knobSize / 2.0f)
                                                     .roundToInt());

    auto* decay = host->parameter("decay");
    ASSERT_NE(decay, nullptr);
    const auto before = decay->getValue();
    GestureLog log;
    decay->addListener(&log);

    pointer.moveTo(dial);
    pointer.button(true);
    for (int step = 1; step <= 6; ++step)
        pointer.moveTo(dial - juce::Point<int>(0, 8 * step));
    pointer.button(false);
    pointer.moveTo({ 5, 5 });
    test::pumpMessages(100);
    decay->removeListener(&log);

    EXPECT_EQ(log.folded(), "bve");
    EXPECT_GT(decay->getValue(), before + 0.01f);

    close(editor);
    EXPECT_TRUE(audio.allFinite());
}

} // namespace
