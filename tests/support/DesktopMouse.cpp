#include "DesktopMouse.h"
#include "MessagePump.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef KeyPress // X's event type, not JUCE's class

namespace test
{

namespace
{
// A test process is not an application: an X error (a window manager absent under Xvfb) would
// otherwise end it.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void ignoreXErrors()
{
    juce::Desktop::getInstance().getDisplays(); // JUCE installs its own handler on first use of the display
    XSetErrorHandler(ignoreXError);
}

DesktopMouse::DesktopMouse(juce::Component& w)
    : window(w)
{
    ignoreXErrors();
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    window.addToDesktop(0);
    XSetErrorHandler(ignoreXError); // and again, should a new window have reinstalled JUCE's
    peer = window.getPeer();
    time = juce::Time::currentTimeMillis();
}

DesktopMouse::~DesktopMouse()
{
    if (peer != nullptr)
        leave();
    holdModifiers({});
    window.removeFromDesktop();
}

void DesktopMouse::send(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    if (peer == nullptr)
        return;
    time += 20;
    const auto inWindow = window.getLocalPoint(&target, position);
    // JUCE asks the system where the pointer is (Component::isMouseOver): move the real one too.
    juce::Desktop::setMousePosition(window.localPointToGlobal(inWindow).roundToInt());
    holdModifiers(mods);
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void DesktopMouse::press(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    time += 1000; // a new click, never the second of a double-click
    pressAgain(target, position, mods);
}

void DesktopMouse::drag(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send(target, position, mods.withFlags(juce::ModifierKeys::leftButtonModifier));
}

void DesktopMouse::click(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    press(target, position, mods);
    release(target, position, mods);
}

bool DesktopMouse::focusWindow()
{
    if (peer == nullptr)
        return false;
    // One request: every request brings its own focus event. The server answers isFocused at
    // once, but Xlib may hold the focus event in its queue until something else arrives on the
    // connection, and JUCE would then hand the focus to the window's own component in the
    // middle of the test. Pointer moves over the window bring it in; wait until JUCE has it.
    peer->grabFocus();
    const auto corner = window.localPointToGlobal(juce::Point<int>(1, 1));
    for (int wait = 0; wait < 30 && juce::Component::getCurrentlyFocusedComponent() == nullptr; ++wait)
    {
        juce::Desktop::setMousePosition(corner + juce::Point<int>(wait % 2, 0));
        pumpMessages(10);
    }
    // A focus event that came while the window was still being mapped found nothing showing to
    // give the focus to: give it as JUCE would have.
    if (peer->isFocused() && !window.hasKeyboardFocus(true))
        window.grabKeyboardFocus();
    pumpMessages(50);
    return peer->isFocused() && window.hasKeyboardFocus(true);
}

void DesktopMouse::key(const juce::KeyPress& key)
{
    if (peer != nullptr)
        peer->handleKeyPress(key);
}

void DesktopMouse::pressDisplayKey(unsigned long keysym)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const auto code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XFlush(display);
    pumpMessages(30);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    pumpMessages(30);
}

void DesktopMouse::type(const juce::String& text)
{
    for (auto character : text)
        key(juce::KeyPress(static_cast<int>(character), {}, character));
}

void DesktopMouse::leave()
{
    if (peer == nullptr)
        return;
    time += 20;
    juce::Desktop::setMousePosition({ 0, 0 }); // the window sits at (100, 100)
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, { -5000.0f, -5000.0f }, {},
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

} // namespace test
