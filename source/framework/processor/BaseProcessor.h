// The processor base of the in-house effect framework. It owns everything that is not
// sound-specific: the parameter state, the factory programs, the effective value of every
// parameter (raw value moved by Vary) that the sound engine reads, and the Vary state.
// A product derives from it, passes its parameter layout and factory sounds, and fills
// processAudio.
#pragma once

#include "FactoryPreset.h"
#include "VaryClock.h"
#include "VaryModulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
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
    // every effective value refreshed.
    virtual void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) = 0;
    virtual void saveExtraState(juce::ValueTree& extra);
    virtual void loadExtraState(const juce::ValueTree& extra);
    virtual void reserved();
    virtual void programLoaded(int index);

    //==============================================================================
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
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int, bool) override {}

    //==============================================================================
    // The effective-value cell of a continuous parameter, or the parameter state's raw value for a
    // choice or toggle (which Vary never moves); null for an unknown ID. The address never changes.
    std::atomic<float>* parameterPointer(const char* id);

    juce::AudioProcessorValueTreeState& getParameterState() { return parameters; }
    VaryModulator& getVaryModulator() { return varyModulator; }
    const VaryClock& getVaryClock() const { return varyClock; }
    const juce::String& getTagline() const { return tagline; }
    juce::uint32 getAccentColour() const { return accentColour; }

    // Read on the message thread while a host thread may apply a program or a state.
    juce::String getPresetName() const;
    void setPresetName(const juce::String& name);

    const std::set<juce::String>& getRandomExcluded() const { return randomExcluded; }

protected:
    void addRandomExclusions(std::initializer_list<const char*> ids);

private:
    static uint32_t seedVaryRandomState();
    void bindParameters();
    void applyProgram(int index);
    juce::ValueTree copyParameterState();
    void writeExtraAndVary(juce::ValueTree& root);
    std::vector<juce::RangedAudioParameter*> parametersMissingFrom(const juce::ValueTree& document) const;
    void resetToDefaults(const std::vector<juce::RangedAudioParameter*>& list);
    void afterStateRestored();
    void followHostSampleRate();
    void stepVary(int numSamples);
    void refreshEffectiveValues();

    VaryModulator varyModulator;
    std::array<float, VaryModulator::maxEntries> varyOffsets {};
    uint32_t varyRandomState;
    std::vector<std::atomic<float>*> rawValues;
    std::unique_ptr<std::atomic<float>[]> effectiveValues; // one cell per parameter, allocated once
    VaryClock varyClock;
    double lastHostSampleRate = 0.0;

    juce::AudioProcessorValueTreeState parameters;
    const juce::String tagline;
    const juce::uint32 accentColour;
    std::vector<FactoryPreset> presets;
    std::atomic<int> currentProgram { 0 };
    juce::String presetName { "Init" };
    juce::CriticalSection presetNameLock;
    const double tailSeconds;
    std::set<juce::String> randomExcluded;
    std::vector<juce::ValueTree> undoHistory;
    int historyPosition = -1;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE(BaseProcessor)
    JUCE_DECLARE_WEAK_REFERENCEABLE(BaseProcessor)
};

} // namespace ambient
