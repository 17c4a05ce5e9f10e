// The product processor: the framework base plus the product's parameter cells. The sound
// engine, the meters and the product editor attach here.
#pragma once

#include "framework/processor/BaseProcessor.h"

namespace halcyra
{

class Halcyra : public ambient::BaseProcessor
{
public:
    Halcyra();

    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void reset() override;
    void processAudio(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    // The effective-value cells the engine reads, in parameter order.
    struct Cells
    {
        std::atomic<float>* decay;
        std::atomic<float>* flutter;
        std::atomic<float>* blur;
        std::atomic<float>* damping;
        std::atomic<float>* mix;
        std::atomic<float>* size;
        std::atomic<float>* predelay;
        std::atomic<float>* diffusion;
        std::atomic<float>* mod;
        std::atomic<float>* shimmer;
        std::atomic<float>* interval;
        std::atomic<float>* highcut;
        std::atomic<float>* lowcut;
        std::atomic<float>* freeze;
        std::atomic<float>* output;
    };

    const Cells& getCells() const { return cells; }

private:
    Cells fetchCells();

    Cells cells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Halcyra)
};

} // namespace halcyra
