// Real mouse events for component tests: the component is put on the desktop and events enter
// through its window, the road a user's mouse takes, so JUCE's own mouse machinery decides what
// is under the mouse, what is a drag and what is a double-click. On Linux (a virtual X display)
// they are handed to the window's peer; on Windows they go through Windows' input queue
// (tests/windows/DesktopMouseWindows.cpp).
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace test
{

// Opens the display and keeps X errors from ending the test process (a test process is not an
// application, and under Xvfb without a window manager some window properties fail). Nothing on
// Windows.
void ignoreXErrors();

class DesktopMouse
{
public:
    // Adds `window` to the desktop at (100, 100), keeping its size; removes it on destruction.
    explicit DesktopMouse(juce::Component& window);
    ~DesktopMouse();

    bool isReady() const { return peer != nullptr; }

    // Positions are in the coordinates of `target`, which lies inside the window.
    void move(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {});
    void press(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {});
    void drag(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {});
    void release(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {});
    void click(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {});
    void doubleClick(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods = {});
    void leave(); // moves the mouse far outside the window

    // The keyboard, through the same window: the window takes the system's focus first (true
    // once it has it), keys go to the focused component as a user's would.
    bool focusWindow();
    void key(const juce::KeyPress& key);
    void type(const juce::String& text);
#if !JUCE_WINDOWS
    // A key pressed and released on the display's own keyboard (an X keysym), for keys JUCE
    // reports only as key states: it reaches whichever window holds the system's focus.
    static void pressDisplayKey(unsigned long keysym);
#endif

    // Holds modifier keys as the keyboard would, for code that asks for the current modifiers.
    static void holdModifiers(juce::ModifierKeys mods);

private:
    void pressAgain(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);
    void send(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods);

    juce::Component& window;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = 0;
};

} // namespace test
