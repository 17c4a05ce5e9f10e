/*
 * Tests which thread is calling and reports a wrong one to an atomic handler or, without one, to a
 * debug assertion.
 */
#include "ThreadRules.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace ambient::threads
{

namespace
{
std::atomic<OffThreadHandler> offThreadHandler { nullptr };
} // namespace

void setOffThreadHandler(OffThreadHandler handler)
{
    offThreadHandler = handler;
}

bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void expectMessageThread(const char* entry)
{
    if (isMessageThread())
        return;
    // Loaded once, so a handler removed meanwhile cannot turn the tested pointer null before the
    // call.
    if (auto* handler = offThreadHandler.load())
        handler(entry);
    else
        jassertfalse; // `entry` belongs to the message thread
}

} // namespace ambient::threads
