// What the open editor costs the message thread, as a host's window shows it: the product editor
// on the (virtual) desktop at a scale, its message loop running for some seconds, idle (no audio,
// no Vary) or with audio playing in real time on a thread of its own and Vary ranges on three
// knobs (decay, size, modulation; rate 1/4), so the knobs drift and the tail view moves. Prints
// the message thread's CPU time as a percentage of one core. "drag" instead drags the corner grip
// from the smallest size to the largest in 40 steps, the window repainting at every step, at
// the given display scale (1 or 2: physical pixels per pixel), and prints the peak memory of the
// process and what the backdrop cache holds. Under callgrind (--instr-atstart=no
// --separate-threads=yes) only the measured seconds count. Run under a virtual display:
// "open" times opening the editor until its first frame, the first time in the process and again.
//   xvfb-run -a velorin_editor_load [idle|playing|drag|open] [scale] [seconds]
#include "framework/editor/BackdropCache.h"
#include "product/Halcyra.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <X11/Xlib.h>
#undef KeyPress // X's event type, not JUCE's class

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <time.h>
#include <thread>

namespace juce
{
// JUCE's own dispatch step (what runDispatchLoopUntil uses, which JUCE offers only with modal
// loops enabled; the plug-in keeps them disabled). Waits for the next message.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

// Runs the message loop as a host does, sleeping until each next message.
void runMessages(double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * seconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
}

// Not an application: an X error (no window manager under a virtual display) must not end it.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// What the calling thread has used so far: CPU seconds (user and kernel) and wake-ups (the
// times it slept and was woken, which cost kernel time of their own).
struct ThreadUse
{
    double cpuSeconds = 0.0, kernelSeconds = 0.0;
    long wakeUps = 0;

    static ThreadUse now()
    {
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec); };
        timespec cpu {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu); // the scheduler's own count, in nanoseconds
        return { static_cast<double>(cpu.tv_sec) + 1.0e-9 * static_cast<double>(cpu.tv_nsec), seconds(usage.ru_stime),
                 usage.ru_nvcsw };
    }
};

// Noise in real time, a block every 256 samples at 48 kHz.
void playInRealTime(halcyra::Halcyra& processor, std::atomic<bool>& running)
{
    constexpr int blockSize = 256;
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(3);
    const auto period = std::chrono::microseconds(blockSize * 1000000 / 48000);
    auto next = std::chrono::steady_clock::now();
    while (running.load())
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(ch, i, 0.2f * (random.nextFloat() - 0.5f));
        processor.processBlock(buffer, midi);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

// The process's peak resident memory (VmHWM), in MB.
double peakMegabytes()
{
    const auto status = juce::File("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf("VmHWM:", false, false).upToFirstOccurrenceOf("\n", false, false);
    return line.trim().getDoubleValue() / 1024.0;
}

void sendMouse(juce::ComponentPeer& peer, juce::Point<float> position, juce::ModifierKeys mods, juce::int64& time)
{
    time += 20;
    juce::ModifierKeys::currentModifiers = mods;
    peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, mods,
                          juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

// The corner grip dragged across the whole size range, as a user's hand does.
int dragAcrossEverySize(juce::AudioProcessorEditor& editor, float displayScale)
{
    juce::ResizableCornerComponent* grip = nullptr;
    for (auto* child : editor.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*>(child))
            grip = corner;
    auto* peer = editor.getPeer();
    if (grip == nullptr || peer == nullptr)
        return 1;

    editor.setBounds(0, 0, 523, 202);
    runMessages(1.0);
    const auto before = peakMegabytes();
    auto time = juce::Time::currentTimeMillis();
    const auto start = editor.getLocalPoint(grip, grip->getLocalBounds().getCentre()).toFloat();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    sendMouse(*peer, start, {}, time);
    sendMouse(*peer, start, left, time);
    for (int step = 1; step <= 40; ++step)
    {
        sendMouse(*peer, start + juce::Point<float>(42.0f, 16.0f) * static_cast<float>(step), left, time);
        runMessages(0.05);
    }
    sendMouse(*peer, start + juce::Point<float>(42.0f, 16.0f) * 40.0f, {}, time);
    runMessages(1.0);
    std::printf("drag at display scale %.0f: %d x %d now; peak memory %.0f MB before the drag, %.0f MB after; "
                "backdrop cache %d sizes, %.1f MB\n",
                displayScale, editor.getWidth(), editor.getHeight(), before, peakMegabytes(),
                ambient::BackdropCache::shared().getNumEntries(),
                static_cast<double>(ambient::BackdropCache::shared().getBytes()) / (1024.0 * 1024.0));
    return 0;
}

// The editor opened as a host opens it, timed until its first frame is painted: the first time
// in the process (fonts, images and caches cold) and then closed and opened again.
int openAndReopen(halcyra::Halcyra& processor, float displayScale)
{
    juce::Desktop::getInstance().setGlobalScaleFactor(displayScale);
    double times[2] {};
    for (auto& time : times)
    {
        CALLGRIND_START_INSTRUMENTATION;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
        const auto created = juce::Time::getMillisecondCounterHiRes();
        editor->addToDesktop(0);
        editor->setVisible(true);
        const auto shown = juce::Time::getMillisecondCounterHiRes();
        if (auto* peer = editor->getPeer())
            peer->performAnyPendingRepaintsNow(); // the first frame, painted now
        time = juce::Time::getMillisecondCounterHiRes() - start;
        std::printf("  created %.1f ms, on the desktop %.1f ms, painted %.1f ms\n", created - start, shown - created,
                    juce::Time::getMillisecondCounterHiRes() - shown);
        CALLGRIND_STOP_INSTRUMENTATION;
        runMessages(0.3);
        editor.reset();
        runMessages(0.3);
    }
    std::printf("open at display scale %.0f: first frame %.1f ms, reopened %.1f ms\n", displayScale, times[0], times[1]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const juce::String mode = argc > 1 ? argv[1] : "idle";
    const auto scale = argc > 2 ? std::atof(argv[2]) : 1.5;
    const auto seconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    if ((mode != "idle" && mode != "playing" && mode != "drag" && mode != "open") || scale <= 0.0 || seconds <= 0.0)
    {
        std::fprintf(stderr, "usage: velorin_editor_load [idle|playing|drag|open] [scale] [seconds]\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Desktop::getInstance().getDisplays(); // JUCE installs its own handler on first use
    XSetErrorHandler(ignoreXError);
    halcyra::Halcyra processor;
    processor.setRateAndBufferSizeDetails(48000.0, 256);
    processor.prepareToPlay(48000.0, 256);
    const auto playing = mode == "playing";
    if (playing)
    {
        auto& vary = processor.getVaryModulator();
        for (const auto* id : { "decay", "size", "mod" })
            vary.setRange(vary.indexOf(id), 0.25f);
        vary.setRateIndex(10); // 1/4
    }

    if (mode == "open")
        return openAndReopen(processor, static_cast<float>(scale));

    const auto dragging = mode == "drag";
    if (dragging)
        juce::Desktop::getInstance().setGlobalScaleFactor(static_cast<float>(scale));
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    if (!dragging)
        editor->setSize(static_cast<int>(872 * scale + 0.5), static_cast<int>(336 * scale + 0.5));
    editor->addToDesktop(0); // a plain window, as a host's child window is
    editor->setVisible(true);
    XSetErrorHandler(ignoreXError); // and again, should the window have reinstalled JUCE's

    if (dragging)
    {
        runMessages(1.0);
        const auto result = dragAcrossEverySize(*editor, static_cast<float>(scale));
        editor.reset();
        return result;
    }

    std::atomic<bool> running { true };
    std::thread audio;
    if (playing)
        audio = std::thread([&] { playInRealTime(processor, running); });

    // The window shows and every cache fills; playing, the tail view's window (8 s at the default
    // decay, more as Vary lengthens it) fills too, as it is in a session.
    runMessages(playing ? 12.0 : 2.0);
    const auto start = ThreadUse::now();
    CALLGRIND_START_INSTRUMENTATION; // under callgrind (--instr-atstart=no), only what follows counts
    runMessages(seconds);
    CALLGRIND_STOP_INSTRUMENTATION;
    const auto end = ThreadUse::now();

    running = false;
    if (audio.joinable())
        audio.join();
    editor.reset();
    std::printf("%s at scale %.2f: message thread %.2f %% of a core over %.0f s (kernel %.2f %%, %.0f wake-ups a second)\n",
                mode.toRawUTF8(), scale, 100.0 * (end.cpuSeconds - start.cpuSeconds) / seconds, seconds,
                100.0 * (end.kernelSeconds - start.kernelSeconds) / seconds,
                static_cast<double>(end.wakeUps - start.wakeUps) / seconds);
    return 0;
}
