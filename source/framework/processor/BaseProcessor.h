// The processor base of the in-house effect framework. It owns everything that is not
// sound-specific, split by the thread it belongs to: the parameter state (any thread, its own
// lock), the audio-thread core (AudioCore: the effective values the engine reads, the Vary clock)
// and the sound session (SoundSession: snapshots, undo, programs, presets, Random, the preset
// identity; the message thread, with one hand-off for what a host thread brings). This class
// holds the host's entries and hands them to the part they belong to. A product derives from it,
// passes its parameter layout and factory sounds, and fills processAudio.
#pragma once

#include "AudioCore.h"
#include "SoundSession.h"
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
    juce::AudioProcessorEditor* createEditor() override; // the generic editor (GenericEditor.cpp)

    int getNumPrograms() override { return session.getNumPrograms(); }
    int getCurrentProgram() override { return session.getShownProgram(); } // without a lock
    void setCurrentProgram(int index) override { session.selectProgram(index); }
    const juce::String getProgramName(int index) override { return session.getProgramName(index); }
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

    // What the current sound was loaded as (see SoundSession). Any thread.
    using PresetIdentity = ambient::PresetIdentity;
    PresetIdentity getPresetIdentity() const { return session.getPresetIdentity(); }
    juce::String getPresetName() const { return getPresetIdentity().name; }
    juce::File getPresetFile() const { return getPresetIdentity().file; }
    // Message thread.
    void identifyAsPreset(const juce::String& name, const juce::File& file = {}) { session.identifyAsPreset(name, file); }
    bool soundDiffersFromPreset() { return session.soundDiffersFromPreset(); }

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
    // The sound session's entries under the names the editor knows; the thread of each is written
    // in SoundSession.h (in short: makeSnapshot, the Random amount, the identity, the active slot
    // and the mix lock on any thread, everything else on the message thread).
    juce::ValueTree makeSnapshot() { return session.makeSnapshot(); }
    void applySnapshot(const juce::ValueTree& snapshot) { session.applySnapshot(snapshot); }
    static bool isSameSound(const juce::ValueTree& a, const juce::ValueTree& b) { return SoundSession::isSameSound(a, b); }

    float getRandomAmount() const { return session.getRandomAmount(); }
    void setRandomAmount(float amount) { session.setRandomAmount(amount); }
    void excludeFromRandom(std::initializer_list<const char*> ids) { session.excludeFromRandom(ids); }
    bool isRandomisable(const juce::String& id) const { return session.isRandomisable(id); }
    const std::set<juce::String>& getRandomExcluded() const { return session.getRandomExcluded(); }
    void randomize() { session.randomize(); }
    void randomizeSection(const juce::StringArray& ids) { session.randomizeSection(ids); }

    static constexpr int maxUndoEntries = SoundSession::maxUndoEntries;
    void pushUndoSnapshot() { session.pushUndoSnapshot(); }
    void performUndoable(const std::function<void()>& change) { session.performUndoable(change); }
    void undo() { session.undo(); }
    void redo() { session.redo(); }
    bool canUndo() { return session.canUndo(); }
    bool canRedo() const { return session.canRedo(); }
    // Records the current sound as the first point of an empty history, so the first edits of a
    // fresh instance can be undone. Called when an editor opens.
    void startHistory() { session.startHistory(); }
    int getHistorySize() const { return session.getHistorySize(); }
    int getHistoryPosition() const { return session.getHistoryPosition(); }

    bool loadUserPreset(const juce::File& file) { return session.loadUserPreset(file); }

    static constexpr int slotA = SoundSession::slotA, slotB = SoundSession::slotB;
    int getActiveSlot() const { return session.getActiveSlot(); }
    void selectSlot(int slot) { session.selectSlot(slot); }
    void copyActiveSlotToOther() { session.copyActiveSlotToOther(); }
    bool isMixLocked() const { return session.isMixLocked(); }
    void setMixLocked(bool locked) { session.setMixLocked(locked); }

protected:
    // The most derived destructor calls this first: once it returns no deferred call is running
    // or will run, so none can meet a processor half taken down (not even its virtual functions).
    void closeDeferredCalls() { session.close(); }

private:
    void listenToParameters();
    juce::String randomAmountText() const;
    void keepOneEntryPerId(juce::ValueTree& document) const;
    void completeParameterEntries(juce::ValueTree& document) const;
    void matchRestoredValues(const juce::ValueTree& document);

    VaryModulator varyModulator;
    juce::AudioProcessorValueTreeState parameters;
    AudioCore audioCore; // after the parameters it keeps cells of
    const juce::String tagline;
    const juce::uint32 accentColour;
    std::atomic<float> editorScale { 1.0f };
    const double tailSeconds;
    SoundSession session; // after everything it reaches; its deferred calls are closed first

    JUCE_DECLARE_NON_COPYABLE(BaseProcessor)
    JUCE_DECLARE_WEAK_REFERENCEABLE(BaseProcessor)
};

} // namespace ambient
