// The product processor: the framework base plus the cloud reverb engine, the wet/dry mix and
// output gain, and the tail meter the editor draws.
#pragma once

#include "HalcyraParameters.h"
#include "Meters.h"
#include "engine/CloudEngine.h"
#include "framework/processor/BaseProcessor.h"

namespace halcyra
{

class Halcyra final : public ambient::BaseProcessor
{
public:
    Halcyra();
    ~Halcyra() override;

    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    // The rate the engine runs at for a host's rate: the host's own up to 768 kHz (which bounds
    // what preparation allocates, about 23 MB), 768 kHz above it, and 48 kHz for a rate that is
    // not finite and positive.
    static constexpr double maxSampleRate = 768000.0;
    static double supportedSampleRate(double hostRate);
    void reset() override;
    void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorEditor* createEditor() override;
    juce::String getProductKey() const override { return "Halcyra"; }
    juce::String getDisplayName() const override { return "Velorin"; }
    juce::String getHeaderSubtitle() const override { return "Shimmer cloud reverb"; }

    // The effective-value cells the engine reads, one per row of the parameter table.
    using Cells = std::array<std::atomic<float>*, parameterTable.size()>;

    const Cells& getCells() const { return cells; }
    Meters& getMeters() { return meters; }
    const CloudEngine& getEngine() const { return engine; }

    EngineSettings currentSettings() const;

private:
    Cells fetchCells();
    float mixTarget() const;
    float gainTarget() const;
    void processChunk(float* left, float* right, int numSamples);

    Cells cells;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother, gainSmoother;
    CloudEngine engine;
    bool prepared = false; // a host that skips prepareToPlay gets the dry signal, not empty delay lines
    Meters meters;
    std::array<float, CloudEngine::maxBlock> workLeft {}, workRight {};
    MeterAccumulator meterAccumulator { meters };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Halcyra)
};

} // namespace halcyra
