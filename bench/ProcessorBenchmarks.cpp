// processBlock through the product processor: the block frame, settings, engine, mix and meters.
#include "BenchmarkCounters.h"
#include "product/Halcyra.h"

namespace
{

void processBlock(benchmark::State& state)
{
    const auto blockSize = static_cast<int>(state.range(0));
    const auto voice = state.range(1); // 0 defaults, 1 shimmer 50 %, 2 freeze

    halcyra::Halcyra processor;
    auto& parameters = processor.getParameterState();
    if (voice == 1)
        parameters.getParameter("shimmer")->setValueNotifyingHost(0.5f);
    if (voice == 2)
        parameters.getParameter("freeze")->setValueNotifyingHost(1.0f);

    processor.setRateAndBufferSizeDetails(48000.0, blockSize);
    processor.prepareToPlay(48000.0, blockSize);

    // A second of noise, made before timing starts and copied in block by block.
    constexpr int noiseLength = 48000;
    juce::AudioBuffer<float> noise(2, noiseLength);
    juce::Random random(1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noiseLength; ++i)
            noise.setSample(c, i, 0.3f * (random.nextFloat() - 0.5f));

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, noise, c, position, blockSize);
        position = (position + blockSize) % (noiseLength - blockSize);
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    reportPerSample(state, blockSize);
}

BENCHMARK(processBlock)->ArgNames({ "block", "voice" })->ArgsProduct({ { 64, 512 }, { 0, 1, 2 } });

} // namespace
