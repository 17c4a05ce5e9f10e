// The Windows side of test::DesktopMouse: the window is a real top-level window, and the pointer
// and the keys go through Windows' own input queue (SendInput), so Windows decides which window
// and component they reach, as for a user's mouse and keyboard.
#include "ScreenInput.h"
#include "support/DesktopMouse.h"
#include "support/MessagePump.h"

#include <windows.h>

namespace test
{

void ignoreXErrors() {} // no X display here

namespace
{
// The virtual-key code of a JUCE key code: JUCE's Windows key codes are virtual-key codes (with
// a flag on the extended keys); letters are typed in either case.
int virtualKeyOf(int keyCode)
{
    const auto code = keyCode & 0xffff;
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    return code;
}

// The modifier keys held for a pointer gesture, as a hand holds them from press to release.
void holdKeys(juce::ModifierKeys& held, juce::ModifierKeys wanted)
{
    const std::pair<int, WORD> keys[] = { { juce::ModifierKeys::shiftModifier, VK_SHIFT },
                                          { juce::ModifierKeys::ctrlModifier, VK_CONTROL },
                                          { juce::ModifierKeys::altModifier, VK_MENU } };
    for (const auto& [flag, key] : keys)
        if (held.testFlags(flag) != wanted.testFlags(flag))
        {
            INPUT input {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.dwFlags = wanted.testFlags(flag) ? 0 : KEYEVENTF_KEYUP;
            SendInput(1, &input, sizeof(INPUT));
            pumpMessages(10);
        }
    held = wanted.withoutMouseButtons();
}

juce::ModifierKeys heldKeys;
bool leftButtonHeld = false;
} // namespace

DesktopMouse::DesktopMouse(juce::Component& w)
    : window(w)
{
    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    window.addToDesktop(0);
    peer = window.getPeer();
    pumpMessages(100);
}

DesktopMouse::~DesktopMouse()
{
    if (peer != nullptr)
        leave();
    holdKeys(heldKeys, {});
    holdModifiers({});
    window.removeFromDesktop();
}

void DesktopMouse::send(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    if (peer == nullptr)
        return;
    holdKeys(heldKeys, mods);
    const auto onScreen = target.localPointToGlobal(position).roundToInt();
    if (mods.isLeftButtonDown() != leftButtonHeld)
    {
        leftButtonHeld = mods.isLeftButtonDown();
        if (leftButtonHeld)
            screen::press(onScreen);
        else
            screen::release(onScreen);
    }
    else if (mods.isRightButtonDown())
    {
        screen::moveTo(onScreen);
        INPUT input[2] {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
        SendInput(2, input, sizeof(INPUT));
    }
    else
        screen::moveTo(onScreen);
    pumpMessages(20);
}

void DesktopMouse::press(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    pumpMessages(600); // a new click, never the second of a double-click
    pressAgain(target, position, mods);
}

void DesktopMouse::drag(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    screen::moveTo(target.localPointToGlobal(position).roundToInt());
    pumpMessages(20);
    holdKeys(heldKeys, mods);
}

void DesktopMouse::click(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    if (mods.isRightButtonDown())
    {
        send(target, position, mods);
        return;
    }
    press(target, position, mods);
    release(target, position, mods);
}

bool DesktopMouse::focusWindow()
{
    if (peer == nullptr)
        return false;
    auto* hwnd = static_cast<HWND>(peer->getNativeHandle());
    SetForegroundWindow(hwnd);
    peer->grabFocus();
    for (int wait = 0; wait < 30 && !window.hasKeyboardFocus(true); ++wait)
        pumpMessages(20);
    if (peer->isFocused() && !window.hasKeyboardFocus(true))
        window.grabKeyboardFocus();
    pumpMessages(50);
    return peer->isFocused() && window.hasKeyboardFocus(true);
}

void DesktopMouse::key(const juce::KeyPress& key)
{
    if (peer == nullptr)
        return;
    if (key.getKeyCode() == 0)
        screen::type(juce::String::charToString(key.getTextCharacter()));
    else
        screen::key(virtualKeyOf(key.getKeyCode()), key.getModifiers());
    pumpMessages(20);
}

void DesktopMouse::type(const juce::String& text)
{
    screen::type(text);
    pumpMessages(20);
}

void DesktopMouse::leave()
{
    if (peer == nullptr)
        return;
    screen::moveTo({ 1, 1 });
    pumpMessages(20);
}

} // namespace test
