// The processor base of the in-house effect framework. It owns everything that is not
// sound-specific: the parameter state, the factory programs, the effective value of every
// parameter (raw value moved by Vary) that the sound engine reads, and the Vary state.
// A product derives from it, passes its parameter layout and factory sounds, and fills
// processAudio.
#pragma once

#include "AudioCore.h"
#include "DeferredCalls.h"
#include "FactoryPreset.h"
#include "LinearHistory.h"
#include "VaryClock.h"
#include "VaryModulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace ambient
{

// Moves one parameter by a random step of up to `amount` of its normalised range: a choice is
// redrawn with probability `amount`, a toggle flips with probability `amount` / 2.
void randomizeParameter(juce::RangedAudioParameter& parameter, float amount, juce::Random& random);

class BaseProcessor : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster,
                      public juce::AudioProcessorParameter::Listener
{
public:
    BaseProcessor(juce::AudioProcessorValueTreeState::ParameterLayout layout, juce::String tagline,
                  juce::uint32 accentColour, std::vector<FactoryPreset> factoryPresets, double tailSeconds);
    ~BaseProcessor() override;

    // The product's audio for one block, called by the block frame with the channels prepared and
    // every effective value refreshed. Audio thread.
    virtual void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    // The product's own part of the state document and of every snapshot: called by the thread
    // that saves or restores the host state (any host thread) and by the message thread (undo
    // snapshots, presets), possibly at once: a product keeps what they touch thread-safe.
    virtual void saveExtraState(juce::ValueTree& extra);
    virtual void loadExtraState(const juce::ValueTree& extra);
    virtual void reserved();
    // After a program's values are applied, on the thread that changed the program (any).
    virtual void programLoaded(int index);

    //==============================================================================
    // The host's entries, on the threads the host calls them on: processBlock on the audio
    // thread; programs, state, layouts and names on any host thread; createEditor on the
    // message thread.
    const juce::String getName() const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return static_cast<int>(presets.size()); }
    int getCurrentProgram() override { return shownProgram.load(); } // any thread, without a lock
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Any thread that sets a parameter (the audio thread included): lock-free.
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}

    //==============================================================================
    // The effective-value cell of a continuous parameter, or the parameter state's raw value for a
    // choice or toggle (which Vary never moves); null for an unknown ID. The address never changes.
    // Taken once by the engine and the editor (any thread); the cells are read lock-free.
    std::atomic<float>* parameterPointer(const char* id);

    // Any thread: the parameter state's own lock guards its tree; its parameters are thread-safe.
    juce::AudioProcessorValueTreeState& getParameterState() { return parameters; }
    // Ranges and rate are atomics written on the message thread; see VaryModulator.
    VaryModulator& getVaryModulator() { return varyModulator; }
    // The audio thread's clock: read it there (or in a test with no audio running).
    const VaryClock& getVaryClock() const { return audioCore.getVaryClock(); }
    const juce::String& getTagline() const { return tagline; }       // any thread, never changes
    juce::uint32 getAccentColour() const { return accentColour; }    // any thread, never changes

    // What the current sound was loaded as, read and changed as one record (a host thread may
    // apply a program or a state while the editor reads it): the program the host shows, the
    // preset's name, the file of the user preset it came from (empty for programs and restored
    // states: it tells two presets of one name apart) and the sound the name stands for (taken
    // when a program, a user preset or a host state is loaded and when a preset is saved; null:
    // a fresh instance's initial sound). Undo and redo bring back the record of their entry.
    struct PresetIdentity
    {
        int program = 0;
        juce::String name { "Init" };
        juce::File file;
        std::shared_ptr<const juce::MemoryBlock> sound;
    };
    PresetIdentity getPresetIdentity() const; // any thread
    juce::String getPresetName() const { return getPresetIdentity().name; }  // any thread
    juce::File getPresetFile() const { return getPresetIdentity().file; }    // any thread
    // Names the current sound as a user preset (the program stays): name, file and the sound
    // now, in one change. Message thread, or a thread restoring the state.
    void identifyAsPreset(const juce::String& name, const juce::File& file = {});
    // True while the current sound differs from the one the preset name stands for (the header
    // marks the name). Message thread.
    bool soundDiffersFromPreset();

    // The editor's scale as the user left it (0.6..2.5): kept in the host state, not in presets
    // or the undo history. Written on the message thread (and by a state restore), read by any
    // thread that saves state: an atomic.
    static constexpr float smallestEditorScale = 0.6f, largestEditorScale = 2.5f;
    float getEditorScale() const { return editorScale.load(); }
    void setEditorScale(float scale);

    // The product's internal name: the folder of its user presets and the key of its help texts.
    // Any thread, never changes; so do the two texts below.
    virtual juce::String getProductKey() const = 0;
    // The title of the editor's header and the subtitle shown beside it where there is room.
    virtual juce::String getDisplayName() const { return getName(); }
    virtual juce::String getHeaderSubtitle() const { return {}; }

    //==============================================================================
    // Sound snapshots: the state document without the host-only attributes. makeSnapshot: any
    // thread (a host thread restoring the state takes one); applySnapshot: message thread.
    juce::ValueTree makeSnapshot();
    void applySnapshot(const juce::ValueTree& snapshot);
    // a is the history entry; values compare with a relative tolerance of 1e-5.
    static bool isSameSound(const juce::ValueTree& a, const juce::ValueTree& b);

    // Random: every randomisable parameter (or those of one section) moves by up to the Random
    // amount of its normalised range, as one undoable edit. randomize and randomizeSection:
    // message thread; the amount: any thread (an atomic; a state restore sets it);
    // excludeFromRandom: the product's constructor.
    float getRandomAmount() const;
    void setRandomAmount(float amount);
    void excludeFromRandom(std::initializer_list<const char*> ids);
    bool isRandomisable(const juce::String& id) const { return randomExcluded.count(id) == 0; }
    const std::set<juce::String>& getRandomExcluded() const { return randomExcluded; }
    void randomize();
    void randomizeSection(const juce::StringArray& ids);

    // The undo history of whole sounds (at most 100). Message thread; pushUndoSnapshot and
    // performUndoable may also be entered by a host thread (a program change): the change is made
    // and broadcast, and nothing is recorded.
    static constexpr int maxUndoEntries = 100;
    void pushUndoSnapshot();
    void performUndoable(const std::function<void()>& change);
    void undo();
    void redo();
    bool canUndo();
    bool canRedo() const;
    // Records the current sound as the first point of an empty history, so the first edits of a
    // fresh instance can be undone. Called when an editor opens.
    void startHistory();
    int getHistorySize() const { return undoHistory.size(); }
    int getHistoryPosition() const { return undoHistory.position(); }

    // User presets: a sound snapshot read from a preset file, as one undoable edit. False (and
    // nothing changed) for a missing or malformed file. Message thread.
    bool loadUserPreset(const juce::File& file);

protected:
    // The most derived destructor calls this first: once it returns no deferred call is running
    // or will run, so none can meet a processor half taken down (not even its virtual functions).
    void closeDeferredCalls() { deferredCalls.close(); }

private:
    void listenToParameters();
    void applyProgram(int index);
    void announceValuesFromMessageThread();
    juce::ValueTree copyParameterState();
    void resetHistoryAfterRestore();
    void randomizeWhere(const std::function<bool(const juce::String&)>& chosen);
    void writeExtraAndVary(juce::ValueTree& root);
    juce::String randomAmountText() const;
    void keepOneEntryPerId(juce::ValueTree& document) const;
    void completeParameterEntries(juce::ValueTree& document) const;
    void matchRestoredValues(const juce::ValueTree& document);
    void afterStateRestored();

    VaryModulator varyModulator;
    juce::AudioProcessorValueTreeState parameters;
    AudioCore audioCore; // after the parameters it keeps cells of
    const juce::String tagline;
    const juce::uint32 accentColour;
    std::vector<FactoryPreset> presets;
    // Written whole under identityLock. Its sound is kept as the tree's compact binary form (a
    // tree of fifteen entries takes some 7 kB of heap) and shared by the undo entries.
    PresetIdentity presetIdentity;
    juce::CriticalSection identityLock;
    std::atomic<int> shownProgram { 0 }; // the record's program, for readers that must not lock
    void setPresetIdentity(PresetIdentity identity);
    // The record of the sound as it is now, named so.
    PresetIdentity identityOfCurrentSound(int program, const juce::String& name, const juce::File& file);
    juce::ValueTree initialSound(const juce::ValueTree& snapshot);
    std::atomic<float> editorScale { 1.0f };
    const double tailSeconds;
    std::set<juce::String> randomExcluded;
    // Kept out of the parameter tree, which a host thread may replace while the editor reads this.
    std::atomic<float> randomAmount { 0.3f };
    // A sound with the preset it was shown as: undo and redo bring back both.
    struct HistoryEntry
    {
        juce::ValueTree sound;
        PresetIdentity identity;
    };
    HistoryEntry currentHistoryEntry();
    void applyHistoryEntry(const HistoryEntry& entry);

    LinearHistory<HistoryEntry> undoHistory { maxUndoEntries };
    juce::Random random;
    DeferredCalls deferredCalls; // closed first thing in the destructor

    JUCE_DECLARE_NON_COPYABLE(BaseProcessor)
    JUCE_DECLARE_WEAK_REFERENCEABLE(BaseProcessor)
};

} // namespace ambient
