#include "ContextMenuKey.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace tw
{

namespace
{
// The key code JUCE's isKeyCurrentlyDown understands for the context-menu key: Windows' VK_APPS
// and X11's XK_Menu, each marked as an extended key the way the system's peer marks them.
int contextMenuKeyCode()
{
#if JUCE_WINDOWS
    return VK_APPS | 0x10000;
#else
    return (0xff67 & 0xff) | 0x10000000;
#endif
}
} // namespace

bool isContextMenuKey(const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::F10Key && key.getModifiers().isShiftDown()
           && !key.getModifiers().isCtrlDown() && !key.getModifiers().isAltDown();
}

bool isContextMenuKeyDown()
{
    return juce::KeyPress::isKeyCurrentlyDown(contextMenuKeyCode());
}

} // namespace tw
