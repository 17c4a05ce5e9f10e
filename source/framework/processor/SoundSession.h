// The sound as the user works on it: sound snapshots, the undo history of whole sounds, the
// factory programs, user presets, Random and the preset identity (what the current sound was
// loaded as). The processor base owns one and hands its entries on under the names the editor
// and the host know.
//
// Threads: the history, Random, presets and snapshots applied belong to the message thread; each
// of those entries begins with threads::expectMessageThread. What a host thread brings (a program
// change, a restored state) enters through the few entries marked "any thread", which change
// only the parameters (thread-safe) and the identity (one record under a lock), and hand the
// rest to the message thread through the deferred calls.
#pragma once

#include "DeferredCalls.h"
#include "FactoryPreset.h"
#include "LinearHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ambient
{

class BaseProcessor;
class VaryModulator;

// What the current sound was loaded as, read and changed as one record: the program the host
// shows, the preset's name, the file of the user preset it came from (empty for programs and
// restored states: it tells two presets of one name apart) and the sound the name stands for
// (taken when a program, a user preset or a host state is loaded and when a preset is saved; null:
// a fresh instance's initial sound). Undo and redo bring back the record of their entry.
struct PresetIdentity
{
    int program = 0;
    juce::String name { "Init" };
    juce::File file;
    std::shared_ptr<const juce::MemoryBlock> sound;
};

// A sound with the preset it was loaded as: an A/B slot, and what an undo step brings back.
struct SoundSlot
{
    juce::ValueTree sound;
    PresetIdentity identity;
};

// Moves one parameter by a random step of up to `amount` of its normalised range: a choice is
// redrawn with probability `amount`, a toggle flips with probability `amount` / 2.
void randomizeParameter(juce::RangedAudioParameter& parameter, float amount, juce::Random& random);

class SoundSession
{
public:
    // The processor's construction, on the message thread: "Init" is program 0, `factoryPresets`
    // follow it.
    SoundSession(BaseProcessor& processor, juce::AudioProcessorValueTreeState& parameters, VaryModulator& vary,
                 std::vector<FactoryPreset> factoryPresets);

    // First thing in the processor's destructor (any thread): once it returns no deferred call is
    // running or will run.
    void close() { deferredCalls.close(); }

    //==============================================================================
    // Snapshots. makeSnapshot: any thread (a host thread saving or restoring takes one);
    // applySnapshot: message thread. isSameSound: a is the history entry; values compare with a
    // relative tolerance of 1e-5.
    juce::ValueTree makeSnapshot();
    void applySnapshot(const juce::ValueTree& snapshot);
    static bool isSameSound(const juce::ValueTree& a, const juce::ValueTree& b);
    // Writes "EXTRA" (the product's hook) and "VARY" into a document. Any thread.
    void writeExtraAndVary(juce::ValueTree& document);

    //==============================================================================
    // The preset identity. Any thread; getShownProgram without a lock.
    PresetIdentity getPresetIdentity() const;
    int getShownProgram() const { return shownProgram.load(); }
    // Names the current sound as a user preset (the program stays). Message thread.
    void identifyAsPreset(const juce::String& name, const juce::File& file = {});
    // Names a sound a host thread has just restored. Any thread.
    void identifyRestoredState(int program, const juce::String& name);
    // True while the current sound differs from the one the preset name stands for. Message thread.
    bool soundDiffersFromPreset();

    //==============================================================================
    // Factory programs; the list never changes after construction (any thread reads it).
    int getNumPrograms() const { return static_cast<int>(programs.size()); }
    juce::String getProgramName(int index) const;
    // Any thread. On the message thread one undoable edit; from a host thread the values and the
    // identity change at once (the host reads them back), nothing is recorded, and the values are
    // announced again from the message thread.
    void selectProgram(int index);

    //==============================================================================
    // Random. randomize, randomizeSection: message thread. The amount: any thread (an atomic; a
    // state restore sets it). excludeFromRandom: the processor's construction only.
    float getRandomAmount() const { return randomAmount.load(std::memory_order_relaxed); }
    void setRandomAmount(float amount);
    void excludeFromRandom(std::initializer_list<const char*> ids);
    bool isRandomisable(const juce::String& id) const { return randomExcluded.count(id) == 0; }
    const std::set<juce::String>& getRandomExcluded() const { return randomExcluded; }
    void randomize();
    void randomizeSection(const juce::StringArray& ids);

    //==============================================================================
    // The undo history (at most maxUndoEntries sounds). Message thread, every entry.
    static constexpr int maxUndoEntries = 100;
    void pushUndoSnapshot();
    void performUndoable(const std::function<void()>& change);
    void undo();
    void redo();
    bool canUndo();
    bool canRedo() const;
    void startHistory();
    int getHistorySize() const { return undoHistory.size(); }
    int getHistoryPosition() const { return undoHistory.position(); }
    // Any thread that has restored a state: the history starts afresh on the message thread.
    void resetHistoryLater();

    //==============================================================================
    // A/B compare: two slots, the active one live, the other kept with its preset identity (until
    // first set apart it is the active sound itself). Switching and copying are undoable edits;
    // message thread. getActiveSlot: any thread.
    static constexpr int slotA = 0, slotB = 1;
    int getActiveSlot() const { return activeSlot.load(); }
    void selectSlot(int slot);
    void copyActiveSlotToOther();
    // The other slot for the host state ("COMPARE": active index, the other sound and its name),
    // and its restore; any thread, as the state calls are.
    juce::ValueTree makeCompareChild();
    void restoreCompare(const juce::ValueTree& child);

    // The mix lock: programs, user presets, Random, A/B switches and undo or redo of those leave
    // the mix where it is; the user's own mix edits (and their undo) still move it. Kept in the
    // host state, not in presets or the history. Any thread (an atomic); setMixLocked broadcasts.
    static constexpr const char* lockedParameter = "mix";
    bool isMixLocked() const { return mixLocked.load(); }
    void setMixLocked(bool locked);

    //==============================================================================
    // A user preset file, as one undoable edit; false (nothing changed) for a missing or malformed
    // file. Message thread.
    bool loadUserPreset(const juce::File& file);

private:
    struct Compare
    {
        int active = slotA;
        std::shared_ptr<const SoundSlot> other; // null: never set apart from the active sound
        bool operator==(const Compare& b) const { return active == b.active && other == b.other; }
    };
    // A sound with the preset it was shown as and the A/B slots of that moment: undo and redo
    // bring back all three. wholeSound: reached by a whole-sound edit (the mix lock holds across
    // that step), not by the user's own knob moves.
    struct HistoryEntry
    {
        juce::ValueTree sound;
        PresetIdentity identity;
        Compare compare;
        bool wholeSound = false;
    };

    void applyProgram(int index);
    void announceValuesFromMessageThread();
    void setPresetIdentity(PresetIdentity identity);
    void showIdentity(PresetIdentity identity); // and tells the host when the program changes
    PresetIdentity identityOfCurrentSound(int program, const juce::String& name, const juce::File& file);
    static std::shared_ptr<const juce::MemoryBlock> compactForm(const juce::ValueTree& sound);
    juce::ValueTree initialSound(const juce::ValueTree& snapshot);
    void randomizeWhere(const std::function<bool(const juce::String&)>& chosen);
    void applySound(const juce::ValueTree& snapshot, bool keepLocked);
    Compare getCompare() const;
    void setCompare(Compare state);
    void recordCurrentSound(bool byWholeSoundEdit = false);
    HistoryEntry currentHistoryEntry();
    void applyHistoryEntry(const HistoryEntry& entry, bool keepLocked);
    void resetHistory();

    BaseProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    VaryModulator& varyModulator;
    const std::vector<FactoryPreset> programs;

    // Written whole under identityLock. Its sound is kept as the tree's compact binary form (a
    // tree of fifteen entries takes some 7 kB of heap) and shared by the undo entries.
    PresetIdentity presetIdentity;
    juce::CriticalSection identityLock;
    std::atomic<int> shownProgram { 0 }; // the record's program, for readers that must not lock
    Compare compare;                     // under identityLock
    std::atomic<int> activeSlot { slotA }; // compare.active, for readers that must not lock
    std::atomic<bool> mixLocked { false };

    std::set<juce::String> randomExcluded;    // fixed after construction
    std::atomic<float> randomAmount { 0.3f }; // out of the parameter tree a host thread may replace
    juce::Random random;                      // message thread

    LinearHistory<HistoryEntry> undoHistory { maxUndoEntries }; // message thread
    DeferredCalls deferredCalls;                                 // closed first by the processor

    JUCE_DECLARE_NON_COPYABLE(SoundSession)
};

} // namespace ambient
