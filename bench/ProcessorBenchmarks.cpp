// processBlock through the product processor: the block frame, settings, engine, mix and meters.
#include "BenchmarkCounters.h"
#include "ProfileCases.h"
#include "product/Halcyra.h"

#include <memory>
#include <vector>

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

namespace
{

// One case of the cost record at one sample rate, in blocks of 512, after half a second of
// noise (for "silence": after that and 59 s of silence). Also reports the engine's memory.
void processBlockCase(benchmark::State& state)
{
    const auto& profile = profileCases()[static_cast<size_t>(state.range(0))];
    const auto sampleRate = static_cast<double>(state.range(1));
    constexpr int blockSize = 512;

    halcyra::Halcyra processor;
    applyProfileCase(processor, profile);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const auto blocksFor = [sampleRate](double seconds) { return static_cast<int>(seconds * sampleRate / blockSize + 0.5); };
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::Random random(1);
    playBlocks(processor, buffer, random, blocksFor(0.5), false);
    if (profile.silentInput)
        playBlocks(processor, buffer, random, blocksFor(59.0), true);

    // Input made before timing starts and copied in block by block.
    juce::AudioBuffer<float> input(2, blockSize * 64);
    input.clear();
    if (!profile.silentInput)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample(c, i, 0.3f * (random.nextFloat() - 0.5f));

    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, input, c, position, blockSize);
        position = (position + blockSize) % input.getNumSamples();
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    state.SetLabel(profile.name);
    reportPerSample(state, blockSize, sampleRate);
    state.counters["engine_kB"] = static_cast<double>(processor.getEngine().memoryBytes()) / 1024.0;
    state.counters["touched_kB"] = static_cast<double>(processor.getEngine().touchedBytes()) / 1024.0;
}

BENCHMARK(processBlockCase)
    ->ArgNames({ "case", "rate" })
    ->Args({ 0, 44100 })->Args({ 0, 48000 })->Args({ 0, 96000 })->Args({ 0, 192000 })
    ->Args({ 1, 48000 })->Args({ 2, 48000 })->Args({ 3, 48000 })->Args({ 4, 48000 })->Args({ 5, 48000 })->Args({ 6, 48000 });

// A large session: 100 instances on one thread, one second of 48 kHz stereo in blocks of 128 per
// iteration. core_percent is the share of real time the hundred take together.
void hundredInstances(benchmark::State& state)
{
    constexpr int instances = 100, blockSize = 128;
    constexpr double sampleRate = 48000.0;
    std::vector<std::unique_ptr<halcyra::Halcyra>> processors;
    for (int i = 0; i < instances; ++i)
    {
        auto processor = std::make_unique<halcyra::Halcyra>();
        applyProfileCase(*processor, profileCases()[0]);
        processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor->prepareToPlay(sampleRate, blockSize);
        processors.push_back(std::move(processor));
    }

    juce::AudioBuffer<float> input(2, 48000), buffer(2, blockSize);
    juce::Random random(1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample(c, i, 0.3f * (random.nextFloat() - 0.5f));

    juce::MidiBuffer midi;
    constexpr int blocksPerSecond = 375; // 48000 / 128
    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            for (auto& processor : processors)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom(c, 0, input, c, block * blockSize, blockSize);
                processor->processBlock(buffer, midi);
            }
        }
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
    }
    reportPerSample(state, static_cast<double>(instances) * blocksPerSecond * blockSize);
}

BENCHMARK(hundredInstances)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

namespace
{

// Restoring a host state of many repeated entries (the largest the plug-in reads is 16 MB): the
// duplicates are dropped in one pass, so the time grows with the entries, not with their square.
void restoreRepeatedEntries(benchmark::State& state)
{
    juce::MemoryOutputStream text;
    text << "<PARAMS>";
    for (int i = 0; i < state.range(0); ++i)
        text << "<PARAM id=\"decay\" value=\"3\"/>";
    text << "</PARAMS>";
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(text.toString()), block);
    halcyra::Halcyra processor;
    for (auto _ : state)
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

BENCHMARK(restoreRepeatedEntries)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
