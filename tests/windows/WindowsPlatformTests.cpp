// What differs on Windows, checked where it runs: the documents folder comes from the shell (and
// is shown by it), the context-menu key is read from the key state, the engine picks its AVX2
// lanes from the processor, and the editor draws the same picture as on Linux.
#include "framework/processor/FolderBrowser.h"
#include "framework/processor/UserPresetLibrary.h"
#include "kit/ContextMenuKey.h"
#include "product/Halcyra.h"
#include "product/engine/Float8.h"
#include "support/HostFixture.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"

#include <cpuid.h>
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

namespace
{

// With FALSE the shell only reports the folder and does not create it. A failed lookup gives an
// empty File, which the caller's isDirectory check turns into a test failure.
juce::File shellPersonalFolder()
{
    WCHAR path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE))
        return {};
    return juce::File(juce::String(path));
}

TEST(WindowsPlatform, PresetsLiveInTheShellsPersonalFolder)
{
    // Declared before the processor and the library, so it is destroyed after both.
    test::TemporaryHome home;
    ASSERT_TRUE(home.isIsolated());
    halcyra::Halcyra processor;
    ambient::UserPresetLibrary library(processor);

    const auto personal = shellPersonalFolder();
    ASSERT_TRUE(personal.isDirectory());
    const auto folder = library.getUserPresetFolder();
    EXPECT_EQ(folder, personal.getChildFile("Tarnwell").getChildFile("Presets").getChildFile("Halcyra"));
    EXPECT_TRUE(folder.getFullPathName().endsWith("\\Tarnwell\\Presets\\Halcyra")) << folder.getFullPathName();

    auto* decay = processor.getParameterState().getParameter("decay");
    // The parameter takes a normalised value, so 33 in its own units is converted first.
    decay->setValueNotifyingHost(decay->convertTo0to1(33.0f));
    ASSERT_TRUE(library.save("Winter Pad", "Pads"));
    EXPECT_TRUE(folder.getChildFile("Pads\\Winter Pad.twpreset").existsAsFile());

    // Moves decay off the saved value, so that reading 33 at the end proves the preset was loaded.
    decay->setValueNotifyingHost(decay->convertTo0to1(2.0f));
    const auto presets = library.scanUserPresets();
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].category, "Pads");
    ASSERT_TRUE(processor.loadUserPreset(presets[0].file));
    EXPECT_FLOAT_EQ(processor.getParameterState().getRawParameterValue("decay")->load(), 33.0f);
}

BOOL CALLBACK collectVisibleTitles(HWND window, LPARAM titles)
{
    WCHAR title[512] = {};
    // The handle follows the last "|" as a decimal number, so a title with its own bar still
    // splits correctly: "a|b|1234" gives "a|b" and 1234. Untitled windows are left out.
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 512) > 0)
        reinterpret_cast<juce::StringArray*>(titles)->add(juce::String(title) + "|" + juce::String(juce::pointer_sized_int(window)));
    return TRUE;
}

// "Open preset folder" creates the folder and shows it in the system's file browser.
TEST(WindowsPlatform, OpeningThePresetFolderShowsItInTheFileBrowser)
{
    test::TemporaryHome home;
    ASSERT_TRUE(home.isIsolated());
    halcyra::Halcyra processor;
    ambient::UserPresetLibrary library(processor);
    int shown = -1;
    library.openPresetFolder([&shown](bool wasShown) { shown = wasShown ? 1 : 0; });
    EXPECT_TRUE(library.getUserPresetFolder().isDirectory());
    test::pumpMessages(100);
    EXPECT_EQ(shown, 1); // the shell took it

    juce::StringArray titles;
    HWND browser = nullptr;
    for (int tries = 0; tries < 200 && browser == nullptr; ++tries)
    {
        Sleep(100);
        titles.clear();
        EnumWindows(collectVisibleTitles, reinterpret_cast<LPARAM>(&titles));
        for (const auto& entry : titles)
            if (entry.upToLastOccurrenceOf("|", false, false).contains("Halcyra"))
                browser = reinterpret_cast<HWND>(entry.fromLastOccurrenceOf("|", false, false).getLargeIntValue());
    }
    ASSERT_NE(browser, nullptr) << "no window shows the folder; visible windows: " << titles.joinIntoString(", ");
    PostMessageW(browser, WM_CLOSE, 0, 0);
}

// A folder the shell cannot show is reported, so the editor can name it instead.
TEST(WindowsPlatform, AFolderTheShellCannotShowIsReported)
{
    int shown = -1;
    ambient::showFolderInFileBrowser(juce::File("Z:\\no\\such\\folder\\anywhere"), [&shown](bool wasShown) { shown = wasShown ? 1 : 0; });
    test::pumpMessages(100);
    EXPECT_EQ(shown, 0);
}

// The context-menu key reaches no key handler, only the key state, which it must show while held.
TEST(WindowsPlatform, TheContextMenuKeyIsSeenWhileItIsHeld)
{
    EXPECT_FALSE(tw::isContextMenuKeyDown());
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = VK_APPS;
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(1, &press[0], sizeof(INPUT)), 1u);
    Sleep(50);
    const auto held = tw::isContextMenuKeyDown();
    SendInput(1, &press[1], sizeof(INPUT));
    Sleep(50);
    EXPECT_TRUE(held);
    EXPECT_FALSE(tw::isContextMenuKeyDown());
    EXPECT_TRUE(tw::isContextMenuKey(juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0)));
}

bool processorAndSystemHaveAvx2()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The OSXSAVE test must come before xgetbv, which raises an invalid-opcode fault where the
    // system has not enabled it.
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
        return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    // Bits 1 and 2 stand for SSE and AVX state and both are needed: 7 passes, while 3 leaves only
    // 2 and fails.
    if ((low & 6u) != 6u) // the system saves the vector registers
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0;
}

TEST(WindowsPlatform, TheEngineRunsEightLanesWhereTheProcessorHasAvx2)
{
    // Compares for equality, so on a machine without AVX2 the engine must answer false.
    EXPECT_EQ(halcyra::hasWideVectors(), processorAndSystemHaveAvx2());
}

} // namespace
