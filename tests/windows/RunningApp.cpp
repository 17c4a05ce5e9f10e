/*
 * Launches a program as a child process, polls the top-level windows until one matches its process
 * id and title, and later ends it. The constructor fills the handles that closing and destruction
 * rely on. Destruction asks the window to close first and terminates the process only when that
 * fails.
 */
#include "RunningApp.h"

#include <windows.h>

namespace test
{

namespace
{
struct WindowSearch
{
    DWORD process;
    juce::String titleStart;
    HWND found = nullptr;
};

// Called by EnumWindows for each top-level window: TRUE moves on to the next, FALSE stops the
// enumeration at the match.
BOOL CALLBACK findVisibleWindowOf(HWND window, LPARAM search)
{
    auto& s = *reinterpret_cast<WindowSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s.process || !IsWindowVisible(window))
        return TRUE;
    WCHAR title[256] = {};
    GetWindowTextW(window, title, 256);
    if (!juce::String(title).startsWith(s.titleStart))
        return TRUE;
    s.found = window;
    return FALSE;
}
} // namespace

RunningApp::RunningApp(const juce::File& program, const juce::String& titleStart)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    // CreateProcessW may write into its command line, hence the mutable copy; the quotes keep a
    // path with spaces in one piece.
    std::wstring commandLine(("\"" + program.getFullPathName() + "\"").toWideCharPointer());
    PROCESS_INFORMATION info {};
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
    if (!started)
        return;
    process = info.hProcess;
    thread = info.hThread;
    WindowSearch search { info.dwProcessId, titleStart };
    for (int tries = 0; tries < 300 && search.found == nullptr; ++tries)
    {
        Sleep(100);
        EnumWindows(findVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
    }
    found = search.found;
}

bool RunningApp::close()
{
    if (!started || ended)
        return ended;
    // Without a window nothing is posted, and the wait below still runs.
    if (found != nullptr)
        PostMessageW(static_cast<HWND>(found), WM_CLOSE, 0, 0);
    ended = WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
    return ended;
}

RunningApp::~RunningApp()
{
    if (!started)
        return;
    if (!close())
        TerminateProcess(process, 1);
    CloseHandle(thread);
    CloseHandle(process);
}

} // namespace test
