/*
 * Compares whole state blocks on a timer and calls the save function once a changed block comes
 * back the same.
 */
#include "StateAutosave.h"

namespace ambient
{

StateAutosave::StateAutosave(juce::AudioProcessor& owner, std::function<void()> saveState, int intervalMs)
    : processor(owner), save(std::move(saveState))
{
    markSaved();
    startTimer(intervalMs);
}

StateAutosave::~StateAutosave()
{
    stopTimer();
}

juce::MemoryBlock StateAutosave::currentState()
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

void StateAutosave::markSaved()
{
    saved = currentState();
    lastSeen = saved;
}

void StateAutosave::poll()
{
    const auto now = currentState();
    const auto settled = now == lastSeen;
    lastSeen = now;
    if (!settled || now == saved)
        return;
    if (save)
        save();
    // The block read before the save is kept, so a change made during the save still differs at
    // the next poll.
    saved = now;
}

} // namespace ambient
