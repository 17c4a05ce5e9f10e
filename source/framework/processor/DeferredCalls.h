// Work a host thread hands to the message thread on the processor's behalf (the history reset
// after a restore, the values announced after a program change). In a plug-in the message thread
// is often not the host's: an LV2 or VST3 host on Linux destroys the processor on its own thread
// while the plug-in's message thread may be running one of these calls. A weak reference cannot
// close that gap; here a call runs only while the owner is open, under a lock, and closing waits
// for a running call to finish and drops every queued one.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace ambient
{

class DeferredCalls
{
public:
    DeferredCalls() = default;
    ~DeferredCalls() { close(); }

    // Any thread: runs `call` on the message thread later, unless closed by then.
    void post(std::function<void()> call);

    // Any thread; first thing in the owner's destructor. Returns once no call is running.
    void close();

private:
    struct Gate
    {
        std::mutex lock;
        bool open = true;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

} // namespace ambient
