// Scans the user preset folder off the message thread and hands each result back to it: a large
// library (tens of thousands of presets) takes a good part of a second to scan, which must not
// stall the editor. Each request is answered by a scan that began after it, so files added
// outside the plug-in show up at once. One per preset bar; message thread, but for its own
// thread's scanning.
#pragma once

#include "UserPresetLibrary.h"

#include <atomic>
#include <functional>
#include <vector>

namespace ambient
{

class PresetScanner : private juce::Thread
{
public:
    using Done = std::function<void(const std::vector<UserPresetInfo>&)>;

    explicit PresetScanner(const UserPresetLibrary& library);
    // Stops a scan under way; requests not yet answered are dropped.
    ~PresetScanner() override;

    // Scans afresh and calls `done` with the result, on the message thread, later.
    void scan(Done done);

private:
    void run() override;
    void deliver(juce::uint32 answers, const std::vector<UserPresetInfo>& presets);

    const UserPresetLibrary& library;
    std::atomic<juce::uint32> requested { 0 }; // requests made so far
    std::atomic<bool> cancelled { false };
    struct Waiting
    {
        juce::uint32 request;
        Done done;
    };
    std::vector<Waiting> waiting; // message thread

    JUCE_DECLARE_WEAK_REFERENCEABLE(PresetScanner)
    juce::WeakReference<PresetScanner> self { this }; // made here, copied by the scanning thread
};

} // namespace ambient
