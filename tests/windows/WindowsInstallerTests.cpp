// The installer as a user runs it, silently: the bundle lands where VST3 hosts look, the app and
// the manual in Program Files with their Start menu entries, the entry under Apps carries the
// icon, size, version and links, a host loads the installed bundle, and the uninstaller takes
// all of it away.
#include "RunningApp.h"
#include "support/ManualPages.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

namespace
{

juce::File shellFolder(int id)
{
    WCHAR path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, id, FALSE))
        return {};
    return juce::File(juce::String(path));
}

bool run(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command, 0) && process.waitForProcessToFinish(120000) && process.getExitCode() == 0;
}

bool waitUntilGone(const juce::Array<juce::File>& files, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (std::none_of(files.begin(), files.end(), [](const juce::File& f) { return f.exists(); }))
            return true;
        juce::Thread::sleep(100);
    }
    return false;
}

TEST(WindowsInstaller, InstallsWhereHostsLookAndUninstallsCompletely)
{
    const auto installers = juce::File(VELORIN_WINDOWS_DIST).findChildFiles(juce::File::findFiles, false, "* Setup.exe");
    ASSERT_EQ(installers.size(), 1) << "no installer in " << VELORIN_WINDOWS_DIST;

    const auto bundle = shellFolder(CSIDL_PROGRAM_FILES_COMMON).getChildFile("VST3").getChildFile("Quillfern Velorin.vst3");
    const auto module = bundle.getChildFile("Contents").getChildFile("x86_64-win").getChildFile("Quillfern Velorin.vst3");
    const auto folder = shellFolder(CSIDL_PROGRAM_FILES).getChildFile("Quillfern Audio").getChildFile("Quillfern Velorin");
    const auto app = folder.getChildFile("Quillfern Velorin.exe");
    const auto uninstaller = folder.getChildFile("Uninstall.exe");
    ASSERT_FALSE(bundle.exists()) << "already installed: " << bundle.getFullPathName();

    ASSERT_TRUE(run({ installers[0].getFullPathName(), "/S" }));
    EXPECT_TRUE(module.existsAsFile()) << module.getFullPathName();
    EXPECT_EQ(module.getSize(), juce::File(VELORIN_WINDOWS_DIST).getChildFile("Quillfern Velorin.vst3").getChildFile("Contents")
                                    .getChildFile("x86_64-win").getChildFile("Quillfern Velorin.vst3").getSize());
    EXPECT_TRUE(app.existsAsFile()) << app.getFullPathName();
    EXPECT_TRUE(folder.getChildFile("velorin-render.exe").existsAsFile());
    ASSERT_TRUE(uninstaller.existsAsFile());

    // The manual beside the app, with every picture its pages show, and its Start menu entry.
    const auto manual = folder.getChildFile("Manual");
    EXPECT_GE(manual.findChildFiles(juce::File::findFiles, false, "*.html").size(), 10) << manual.getFullPathName();
    EXPECT_TRUE(manual.getChildFile("index.html").existsAsFile());
    EXPECT_EQ(test::missingPictures(manual), juce::StringArray());
    const auto startMenu = shellFolder(CSIDL_COMMON_PROGRAMS);
    EXPECT_TRUE(startMenu.getChildFile("Quillfern Velorin.lnk").existsAsFile());
    EXPECT_TRUE(startMenu.getChildFile("Quillfern Velorin Manual.lnk").existsAsFile()) << startMenu.getFullPathName();

    // The entry Settings > Apps shows: the product's icon, its size, version and links.
    const juce::String entry = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillfern Velorin\\";
    const auto icon = juce::File(juce::WindowsRegistry::getValue(entry + "DisplayIcon"));
    EXPECT_EQ(icon, folder.getChildFile("Quillfern Velorin.ico"));
    EXPECT_GT(icon.getSize(), 10000) << icon.getFullPathName();
    EXPECT_EQ(juce::WindowsRegistry::getValue(entry + "DisplayVersion"), "1.0.0");
    EXPECT_EQ(juce::WindowsRegistry::getValue(entry + "Publisher"), "Quillfern Audio");
    EXPECT_EQ(juce::WindowsRegistry::getValue(entry + "URLInfoAbout"), "https://quillfern.audio");
    const auto installedKiB = (module.getSize() + app.getSize()) / 1024;
    const auto size = juce::WindowsRegistry::getValue(entry + "EstimatedSize").getLargeIntValue();
    EXPECT_GE(size, installedKiB) << "KiB";
    EXPECT_LE(size, installedKiB * 2) << "KiB";

    // The installed renderer hosts the installed bundle (in a process of its own: a loaded module
    // could not be removed by the uninstaller).
    juce::ChildProcess render;
    ASSERT_TRUE(render.start(juce::StringArray { folder.getChildFile("velorin-render.exe").getFullPathName(), "--plugin",
                                                 bundle.getFullPathName(), "--list" }));
    const auto listed = render.readAllProcessOutput();
    ASSERT_TRUE(render.waitForProcessToFinish(60000));
    EXPECT_EQ(render.getExitCode(), 0u) << listed;
    EXPECT_TRUE(listed.contains("decay       Decay        1.00 s .. 60.0 s")) << listed;

    // The uninstaller copies itself away and returns at once, as it does for a user.
    ASSERT_TRUE(run({ uninstaller.getFullPathName(), "/S" }));
    EXPECT_TRUE(waitUntilGone({ bundle, app, uninstaller, folder }, 60000));
    EXPECT_FALSE(bundle.exists());
    EXPECT_FALSE(folder.exists());
    EXPECT_FALSE(startMenu.getChildFile("Quillfern Velorin Manual.lnk").exists());
    EXPECT_FALSE(juce::WindowsRegistry::keyExists(entry));
}

} // namespace

namespace
{

// The Standalone app from the packages: it starts, shows its window with the editor, and closes
// when the window is closed, as a user closes it.
TEST(WindowsStandalone, StartsShowsItsWindowAndClosesWhenAsked)
{
    const auto program = juce::File(VELORIN_WINDOWS_DIST).getChildFile("Quillfern Velorin.exe");
    ASSERT_TRUE(program.existsAsFile());
    test::RunningApp app(program, "Quillfern Velorin");
    ASSERT_NE(app.window(), nullptr) << "no window within 30 s";
    RECT bounds {};
    GetWindowRect(static_cast<HWND>(app.window()), &bounds);
    EXPECT_GE(bounds.right - bounds.left, 523);
    EXPECT_GE(bounds.bottom - bounds.top, 202);
    EXPECT_TRUE(app.close()) << "the app did not close";
}

} // namespace
