// The gestures DesktopMouse builds the same way on every system from its system's own
// send, press and move (DesktopMouse.cpp on Linux, windows/DesktopMouseWindows.cpp on Windows).
#include "DesktopMouse.h"

namespace test
{

void DesktopMouse::holdModifiers(juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
}

void DesktopMouse::move(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send(target, position, mods.withoutMouseButtons());
}

void DesktopMouse::pressAgain(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    move(target, position, mods);
    send(target, position, mods.withFlags(juce::ModifierKeys::leftButtonModifier));
}

void DesktopMouse::release(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    send(target, position, mods.withoutMouseButtons());
}

void DesktopMouse::doubleClick(juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    press(target, position, mods);
    release(target, position, mods);
    pressAgain(target, position, mods);
    release(target, position, mods);
}

} // namespace test
