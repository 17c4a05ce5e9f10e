/*
 * Counts scan requests on the message thread, lets one background thread walk the library, and
 * posts each result back to the message thread. A request number links the two sides: run() notes
 * the newest number before it walks, and deliver() answers the callbacks up to that number.
 * Requests made during one walk therefore share the next.
 */
#include "PresetScanner.h"

namespace ambient
{

PresetScanner::PresetScanner(const UserPresetLibrary& libraryToScan) : juce::Thread("Preset scan"), library(libraryToScan)
{
    JUCE_ASSERT_MESSAGE_THREAD
}

PresetScanner::~PresetScanner()
{
    JUCE_ASSERT_MESSAGE_THREAD
    cancelled = true;
    signalThreadShouldExit();
    notify();
    stopThread(-1); // the walk looks at `cancelled` at every entry
    masterReference.clear();
}

void PresetScanner::scan(Done done)
{
    JUCE_ASSERT_MESSAGE_THREAD
    waiting.push_back({ ++requested, std::move(done) });
    if (!isThreadRunning())
        startThread();
    notify();
}

void PresetScanner::run()
{
    juce::uint32 answered = 0;
    while (!threadShouldExit())
    {
        // Read before the walk: if request 4 arrives while the walk for 3 is under way, deliver()
        // gets 3 and the loop goes round again for 4.
        const auto answers = requested.load();
        if (answers == answered)
        {
            wait(-1);
            continue;
        }
        auto presets = library.scanUserPresets(&cancelled);
        // A cancelled walk may have stopped half way, so its list is not delivered.
        if (threadShouldExit())
            return;
        answered = answers;
        juce::MessageManager::callAsync([scanner = self, answers, presets = std::move(presets)] {
            if (auto* alive = scanner.get())
                alive->deliver(answers, presets);
        });
    }
}

// Every request made before this scan began is answered by it.
void PresetScanner::deliver(juce::uint32 answers, const std::vector<UserPresetInfo>& presets)
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<Done> due;
    for (auto it = waiting.begin(); it != waiting.end();)
    {
        if (it->request <= answers)
        {
            due.push_back(std::move(it->done));
            it = waiting.erase(it);
        }
        else
            ++it;
    }
    // Called only once `waiting` is settled, because a callback may call scan() and so push into
    // that vector.
    for (const auto& done : due)
        done(presets);
}

} // namespace ambient
