// A Windows program started as a user starts it, with its main window found on the desktop; on
// destruction the window is closed as a user closes it, and the program is ended if it did not
// end by itself.
#pragma once

#include <juce_core/juce_core.h>

namespace test
{

class RunningApp
{
public:
    // Starts `program` and waits up to 30 s for its visible window whose title starts with
    // `titleStart`.
    RunningApp(const juce::File& program, const juce::String& titleStart);
    ~RunningApp();

    // The window's HWND (void*, so that this header does not bring windows.h and its macros).
    void* window() const { return found; }
    // Closes the window and waits for the program to end: false when it did not within 30 s.
    bool close();

private:
    void* process = nullptr;
    void* thread = nullptr;
    void* found = nullptr;
    bool started = false, ended = false;

    JUCE_DECLARE_NON_COPYABLE(RunningApp)
};

} // namespace test
