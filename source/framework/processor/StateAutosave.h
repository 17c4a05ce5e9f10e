// Saves a processor's state soon after it changes, once it has settled: the Standalone keeps its
// settings this way, so a sound made and left is not lost when the session ends without a normal
// quit (SIGTERM at logout, a crash, a power cut). Polls the state on the message thread; a state
// that changed is saved when it has stayed the same for one more poll.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ambient
{

class StateAutosave : private juce::Timer
{
public:
    static constexpr int pollMs = 750;

    // `save` writes the state (the app's own settings); the processor must outlive this object.
    StateAutosave(juce::AudioProcessor& processor, std::function<void()> save, int intervalMs = pollMs);
    ~StateAutosave() override;

    // The state as it is now counts as saved (after the app loaded or saved it itself).
    void markSaved();

    // One poll, as the timer runs it (tests call it directly).
    void poll();

private:
    void timerCallback() override { poll(); }
    juce::MemoryBlock currentState();

    juce::AudioProcessor& processor;
    std::function<void()> save;
    juce::MemoryBlock saved, lastSeen;
};

} // namespace ambient
