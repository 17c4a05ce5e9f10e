#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own dispatch step on Linux and Windows (what runDispatchLoopUntil uses, which JUCE only
// offers with modal loops enabled; the plug-in keeps them disabled).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace test
{

void pumpMessages(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

} // namespace test
