// The frame around every audio block: flush denormals, prepare the channels, keep Vary in step
// with the host's transport, refresh the effective values, then hand over to the product.
// Audio thread: no allocation, no lock, nothing but the play-head query goes to the host.
#include "BaseProcessor.h"

namespace ambient
{

namespace
{
struct Transport
{
    double tempo = 120.0;
    bool playing = false;
    double ppqPosition = 0.0;
};

Transport readTransport(juce::AudioPlayHead* playHead)
{
    Transport transport;
    if (playHead == nullptr)
        return transport;

    if (const auto position = playHead->getPosition())
    {
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite(*bpm))
            transport.tempo = juce::jlimit(20.0, 999.0, *bpm);

        transport.playing = position->getIsPlaying();
        transport.ppqPosition = position->getPpqPosition().orFallback(0.0);
    }
    return transport;
}

void prepareChannels(juce::AudioBuffer<float>& buffer, int totalInputs, int totalOutputs)
{
    const auto numSamples = buffer.getNumSamples();

    if (totalInputs == 1 && buffer.getNumChannels() > 1)
    {
        buffer.copyFrom(1, 0, buffer, 0, 0, numSamples); // mono in: the engine hears dual mono
        return;
    }

    if (buffer.hasBeenCleared())
        return;

    for (int channel = totalInputs; channel < std::min(totalOutputs, buffer.getNumChannels()); ++channel)
        if (buffer.getReadPointer(channel) != nullptr)
            buffer.clear(channel, 0, numSamples);
}
} // namespace

void BaseProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals; // restores the caller's mode however the block ends

    prepareChannels(buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());

    if (buffer.getNumChannels() < 2)
        return;

    followHostSampleRate();
    stepVary(buffer.getNumSamples());
    refreshEffectiveValues();
    processAudio(buffer, midi);
}

void BaseProcessor::followHostSampleRate()
{
    const auto sampleRate = getSampleRate();
    if (sampleRate == lastHostSampleRate) // a NaN never compares equal, so it restarts too
        return;

    lastHostSampleRate = sampleRate;
    varyClock.restart(sampleRate);
}

void BaseProcessor::stepVary(int numSamples)
{
    if (!varyModulator.isActive())
    {
        varyClock.clear();
        return;
    }

    const auto transport = readTransport(getPlayHead());
    varyClock.advance(transport.tempo, transport.playing, transport.ppqPosition, numSamples);
}

void BaseProcessor::refreshEffectiveValues()
{
    for (size_t i = 0; i < rawValues.size(); ++i)
        if (rawValues[i] != nullptr)
            effectiveValues[i].store(
                varyModulator.modulate(static_cast<int>(i), rawValues[i]->load(std::memory_order_relaxed), varyOffsets.data()),
                std::memory_order_relaxed);
}

} // namespace ambient
