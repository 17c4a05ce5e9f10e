// What a user does and sees on a Windows desktop: the pointer and the keyboard through Windows'
// own input queue (SendInput), and the pixels of a screen rectangle as the display shows them
// (GDI BitBlt from the screen). Tests of real windows use these instead of handing events to a
// component, so that every step goes through the window as a user's would.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace test::screen
{

// The screen's pixels inside `area` (screen coordinates), opaque.
juce::Image capture(juce::Rectangle<int> area);

void moveTo(juce::Point<int> screenPosition);
void press(juce::Point<int> screenPosition);
void release(juce::Point<int> screenPosition);
void click(juce::Point<int> screenPosition);
// Press at `from`, move there in steps, release at `to`; `between` runs after each event (the
// test's message loop, as an application handles a drag while it happens).
void drag(juce::Point<int> from, juce::Point<int> to, const std::function<void()>& between, int steps = 8);

// A key of the keyboard (a Windows virtual-key code), pressed and released with the modifier
// keys in `mods` held round it.
void key(int virtualKey, juce::ModifierKeys mods = {});
// Characters as typed, whatever the keyboard layout.
void type(const juce::String& text);

// The fraction of the pixels of `area` (in both images' coordinates) whose colour differs by
// more than `threshold` in a channel.
double differingFraction(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int threshold = 48);

} // namespace test::screen
