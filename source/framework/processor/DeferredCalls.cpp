/*
 * Queues calls behind a gate they co-own, so its lock outlives the owner.
 */
#include "DeferredCalls.h"

#include <juce_events/juce_events.h>

namespace ambient
{

void DeferredCalls::post(std::function<void()> call)
{
    juce::MessageManager::callAsync([gateCopy = gate, call = std::move(call)] {
        const std::scoped_lock running(gateCopy->lock);
        if (gateCopy->open)
            call();
    });
}

void DeferredCalls::close()
{
    // The mutex is not recursive: a posted call must not close its own owner.
    const std::scoped_lock closing(gate->lock);
    gate->open = false;
}

} // namespace ambient
