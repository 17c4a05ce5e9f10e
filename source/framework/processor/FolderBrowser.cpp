/*
 * Hands a folder to the system's file browser and reports the outcome through a callback that
 * arrives later as a message, not from inside the call. On Windows the shell answers at once and
 * that answer is posted. Elsewhere a child process is started, and a shared timer polls it until
 * its exit status settles the result. An empty callback is accepted on each path.
 */
#include "FolderBrowser.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace ambient
{

juce::String& folderBrowserProgram()
{
    static juce::String program { "xdg-open" };
    return program;
}

#if JUCE_WINDOWS

void showFolderInFileBrowser(const juce::File& folder, std::function<void(bool)> done)
{
    const auto shown = folder.startAsProcess();
    juce::MessageManager::callAsync([done = std::move(done), shown] {
        if (done)
            done(shown);
    });
}

#else

namespace
{
// The launched browsers, each polled until it exits: its exit status says whether it showed the
// folder, and waiting for it is what keeps it from lingering as a zombie. Process-wide.
class Launches : private juce::Timer
{
public:
    void add(std::unique_ptr<juce::ChildProcess> process, std::function<void(bool)> done)
    {
        running.push_back({ std::move(process), std::move(done) });
        startTimer(pollMs);
    }

private:
    static constexpr int pollMs = 100;

    struct Launch
    {
        std::unique_ptr<juce::ChildProcess> process;
        std::function<void(bool)> done;
    };

    void timerCallback() override
    {
        // Callbacks run last, from this separate list: one that opens another folder re-enters
        // add(), which would invalidate the loop's iterator, and a stopTimer() after it would
        // leave the new launch unpolled.
        std::vector<Launch> finished;
        for (auto it = running.begin(); it != running.end();)
        {
            if (it->process->isRunning())
                ++it;
            else
            {
                finished.push_back(std::move(*it));
                it = running.erase(it);
            }
        }
        if (running.empty())
            stopTimer();
        for (auto& launch : finished)
            if (launch.done)
                launch.done(launch.process->getExitCode() == 0);
    }

    std::vector<Launch> running;
};

Launches& launches()
{
    static Launches instance;
    return instance;
}
} // namespace

void showFolderInFileBrowser(const juce::File& folder, std::function<void(bool)> done)
{
    auto process = std::make_unique<juce::ChildProcess>();
    // The 0 asks for neither output stream, since nothing here reads them.
    if (!process->start(juce::StringArray { folderBrowserProgram(), folder.getFullPathName() }, 0))
    {
        juce::MessageManager::callAsync([done = std::move(done)] {
            if (done)
                done(false);
        });
        return;
    }
    launches().add(std::move(process), std::move(done));
}

#endif

} // namespace ambient
