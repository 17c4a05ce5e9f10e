// One piece of work on a thread of its own, started at construction; destruction waits for it,
// so that no job outlives its owner (nor the module, when a host unloads it).
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tw
{

class BackgroundJob : private juce::Thread
{
public:
    BackgroundJob(const juce::String& name, std::function<void()> workToDo) : juce::Thread(name), work(std::move(workToDo))
    {
        startThread();
    }
    ~BackgroundJob() override { waitForThreadToExit(-1); }

private:
    void run() override { work(); }

    const std::function<void()> work; // run once, on the job's thread
};

} // namespace tw
