// The frame around every audio block: flush denormals, prepare the channels, let the audio core
// keep Vary in step with the host's transport and refresh the effective values, then hand over to
// the product.
// Audio thread: no allocation, no lock, nothing but the play-head query goes to the host.
#include "BaseProcessor.h"

namespace ambient
{

namespace
{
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

    audioCore.beginBlock(getSampleRate(), getPlayHead(), buffer.getNumSamples());
    processAudio(buffer, midi);
}

} // namespace ambient
