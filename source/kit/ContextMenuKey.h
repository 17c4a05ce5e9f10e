// The keys that open a control's context menu: Shift+F10, and the context-menu key. JUCE hands
// the latter to no key handler on either system (Windows treats it as a modifier, X11 drops it),
// only to keyStateChanged, where isContextMenuKeyDown tells it apart. Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

bool isContextMenuKey(const juce::KeyPress& key);
bool isContextMenuKeyDown();

} // namespace tw
