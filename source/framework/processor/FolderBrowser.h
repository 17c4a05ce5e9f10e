// Shows a folder in the system's file browser, and says whether that worked. Linux runs
// "xdg-open" with the folder as its one argument (no shell reads the path) and reaps it once it
// is done, so no process is left behind; Windows asks the shell. Message thread.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ambient
{

// `done` runs on the message thread once the browser has the folder (true) or nothing could show
// it (false: no browser installed, or it refused). Whoever passes it makes sure that what it
// reaches is still there (a weak reference).
void showFolderInFileBrowser(const juce::File& folder, std::function<void(bool shown)> done);

// The program that shows folders on Linux; tests point it elsewhere.
juce::String& folderBrowserProgram();

} // namespace ambient
