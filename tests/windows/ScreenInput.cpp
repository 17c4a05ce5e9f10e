/*
 * Turns pointer and keyboard actions into SendInput events, and reads the screen back for
 * comparison. Gestures are built from small event builders and one sender, which pumps the message
 * loop after each event, so these functions must run where that loop can be pumped. Captured
 * images are plain JUCE images, so two of them can be compared pixel by pixel without further
 * access to the screen.
 */
#include "ScreenInput.h"
#include "support/MessagePump.h"

#include <windows.h>

namespace test::screen
{

namespace
{
// Each event is handled before the next is sent, as a hand's are: a key's modifiers are read
// from the key state as its message is handled.
void send(INPUT input)
{
    SendInput(1, &input, sizeof(INPUT));
    test::pumpMessages(10);
}

// The added 1 makes up for the rounding when the position is mapped back to pixels. On a screen
// 1920 wide, x = 100 scales to 3413, which maps back to 99.99 and would truncate to 99; 3414 gives
// 100.02.
INPUT mouseInput(juce::Point<int> position, DWORD flags)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    // Absolute positions are in 0..65535 over the primary screen.
    input.mi.dx = MulDiv(position.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    input.mi.dy = MulDiv(position.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    return input;
}

// Events with KEYEVENTF_UNICODE need virtual key 0 and carry the character in the scan field;
// ordinary keys use both fields.
INPUT keyInput(WORD virtualKey, WORD scan, DWORD flags)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags;
    return input;
}

// The arrows and editing keys share scan codes with the numeric keypad; the extended flag tells
// the two apart.
bool isExtended(int virtualKey)
{
    switch (virtualKey)
    {
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_HOME: case VK_END:
        case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE: case VK_APPS:
            return true;
        default:
            return false;
    }
}
} // namespace

juce::Image capture(juce::Rectangle<int> area)
{
    juce::Image image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    auto* screen = GetDC(nullptr);
    auto* memory = CreateCompatibleDC(screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = area.getWidth();
    info.bmiHeader.biHeight = -area.getHeight(); // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY);
    // GDI may batch its calls, so the copy must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const juce::uint32*>(bits);
    // Rows of 32-bit pixels have no padding, so the index is y * width + x. BI_RGB leaves the top
    // byte undefined for alpha, so it is set: 0x00336699 becomes 0xff336699.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt(x, y, juce::Colour(pixels[y * area.getWidth() + x] | 0xff000000u));
    // A bitmap must not be deleted while selected into a device context, so the previous one goes
    // back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

void moveTo(juce::Point<int> position)
{
    SetCursorPos(position.x, position.y);
    send(mouseInput(position, 0));
}

void press(juce::Point<int> position)
{
    moveTo(position);
    send(mouseInput(position, MOUSEEVENTF_LEFTDOWN));
}

void release(juce::Point<int> position)
{
    send(mouseInput(position, MOUSEEVENTF_LEFTUP));
}

void click(juce::Point<int> position)
{
    press(position);
    release(position);
}

// Positions multiply before dividing, so short distances survive whole pixels: 4 pixels in 8 steps
// reach 2 at step 4. The last step lands on `to` before the release. `between` runs steps + 2
// times, 10 for 8 steps.
void drag(juce::Point<int> from, juce::Point<int> to, const std::function<void()>& between, int steps)
{
    press(from);
    between();
    for (int i = 1; i <= steps; ++i)
    {
        const auto at = from + (to - from) * i / steps;
        SetCursorPos(at.x, at.y);
        send(mouseInput(at, 0));
        between();
    }
    release(to);
    between();
}

void key(int virtualKey, juce::ModifierKeys mods)
{
    std::vector<WORD> held;
    if (mods.isShiftDown())
        held.push_back(VK_SHIFT);
    if (mods.isCtrlDown())
        held.push_back(VK_CONTROL);
    if (mods.isAltDown())
        held.push_back(VK_MENU);
    for (auto modifier : held)
        send(keyInput(modifier, 0, 0));
    const auto extended = isExtended(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0u;
    const auto scan = static_cast<WORD>(MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC));
    send(keyInput(static_cast<WORD>(virtualKey), scan, extended));
    send(keyInput(static_cast<WORD>(virtualKey), scan, extended | KEYEVENTF_KEYUP));
    // Modifiers come up in reverse order, after the key itself, so both its press and release are
    // handled with them down.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        send(keyInput(*it, 0, KEYEVENTF_KEYUP));
}

void type(const juce::String& text)
{
    for (const auto character : text)
    {
        send(keyInput(0, static_cast<WORD>(character), KEYEVENTF_UNICODE));
        send(keyInput(0, static_cast<WORD>(character), KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
    }
}

// Compares the largest of the three colour differences and ignores alpha. With a threshold of 48,
// a green change from 10 to 70 counts, while a change of exactly 48 does not. An area outside
// either image gives 1.0, so that nothing compared never reads as equal.
double differingFraction(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int threshold)
{
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    if (area.isEmpty())
        return 1.0;
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const auto most = std::max({ std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                         std::abs(p.getBlue() - q.getBlue()) });
            differing += most > threshold ? 1 : 0;
        }
    return static_cast<double>(differing) / (area.getWidth() * area.getHeight());
}

} // namespace test::screen
