// The built Standalone app as a user runs it: started on the (virtual) desktop with a home of its
// own, a knob turned with the display's own pointer, ended by SIGTERM as a logout ends it. The
// sound made before the end is in its settings.
#include "support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

// X's headers last: their macros (None, Bool, Status) would rewrite the others.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{

// The app's top-level window on the display, found by its title; 0 until it shows.
Window findWindow(Display* display, Window parent, const char* title)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        XWindowAttributes attributes {};
        XTextProperty name {};
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) // UTF-8, as JUCE sets it
        {
            if (std::strcmp(reinterpret_cast<const char*>(name.value), title) == 0
                && XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                found = children[i];
            XFree(name.value);
        }
        if (found == 0)
            found = findWindow(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The decay knob's value in the state the app saved in its settings, or -1.
double savedDecay(const juce::File& settings)
{
    const auto xml = juce::parseXML(settings);
    if (xml == nullptr)
        return -1.0;
    juce::MemoryBlock state;
    for (auto* value : xml->getChildWithTagNameIterator("VALUE"))
        if (value->getStringAttribute("name") == "filterState")
            state.fromBase64Encoding(value->getStringAttribute("val"));
    const auto document = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (document == nullptr)
        return -1.0;
    for (auto* parameter : document->getChildIterator())
        if (parameter->getStringAttribute("id") == "decay")
            return parameter->getDoubleAttribute("value", -1.0);
    return -1.0;
}

TEST(StandaloneApp, KeepsTheSoundMadeBeforeASigterm)
{
    test::TemporaryHome home;
    ASSERT_TRUE(home.isIsolated());
    const juce::File app(VELORIN_TEST_STANDALONE);
    ASSERT_TRUE(app.existsAsFile()) << app.getFullPathName();
    auto* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    const auto pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        execl(app.getFullPathName().toRawUTF8(), app.getFullPathName().toRawUTF8(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Window window = 0;
    for (int waited = 0; waited < 20000 && window == 0; waited += 100)
    {
        juce::Thread::sleep(100);
        window = findWindow(display, DefaultRootWindow(display), "Quillfern Velorin");
    }
    ASSERT_NE(window, 0u) << "the Standalone never showed its window";
    juce::Thread::sleep(1500); // its first frame and its state loaded

    // The editor (872 x 336 at its first opening) sits at the bottom of the window, centred.
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const auto border = (attributes.width - 872) / 2;
    const auto editorLeft = x + border, editorTop = y + attributes.height - border - 336;
    const auto knobX = editorLeft + 80, knobY = editorTop + 160; // the Decay knob

    XTestFakeMotionEvent(display, -1, knobX, knobY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    for (int step = 1; step <= 10; ++step)
    {
        juce::Thread::sleep(20);
        XTestFakeMotionEvent(display, -1, knobX, knobY - 6 * step, CurrentTime);
        XFlush(display);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);

    const auto settings = home.folder().getChildFile(".config/Quillfern Velorin.settings");
    double decay = -1.0;
    for (int waited = 0; waited < 8000; waited += 200)
    {
        juce::Thread::sleep(200);
        decay = savedDecay(settings);
        if (decay > 8.5)
            break;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(display);

    EXPECT_GT(decay, 8.5) << "the turned knob was not saved before the end: " << settings.loadFileAsString();
    EXPECT_GT(savedDecay(settings), 8.5);
}

} // namespace
