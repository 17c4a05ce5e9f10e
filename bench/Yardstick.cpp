// Our processBlock timed against JUCE's plain Freeverb (juce::Reverb at its defaults), the
// yardstick, in one run: every pair of cases runs the same number of repetitions in a random
// interleaved order (so that a busy moment of the machine falls on both), and the medians are
// set side by side at the end with their ratio. Per instance at 48 and 96 kHz in blocks of 64 and
// 512, every case of the cost record, and a hundred instances on one thread in blocks of 128
// and 32 against one instance in the same blocks (at the defaults and at size 10 %).
//   velorin_yardstick [benchmark options]   (defaults: 9 repetitions, interleaved)
#include "BenchmarkCounters.h"
#include "ProfileCases.h"
#include "YardstickReport.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>
#include <xmmintrin.h>

namespace
{

// A second of the same noise for both contenders, made before timing starts.
const juce::AudioBuffer<float>& noise()
{
    static const auto buffer = [] {
        juce::AudioBuffer<float> made(2, 48000);
        juce::Random random(1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < made.getNumSamples(); ++i)
                made.setSample(c, i, 0.3f * (random.nextFloat() - 0.5f));
        return made;
    }();
    return buffer;
}

struct Ours
{
    Ours(const ProfileCase& profile, double sampleRate, int blockSize)
    {
        applyProfileCase(processor, profile);
        processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
        processor.prepareToPlay(sampleRate, blockSize);
    }
    void process(juce::AudioBuffer<float>& buffer) { processor.processBlock(buffer, midi); }

    halcyra::Halcyra processor;
    juce::MidiBuffer midi;
};

struct Freeverb
{
    Freeverb(const ProfileCase&, double sampleRate, int) { reverb.setSampleRate(sampleRate); }
    void process(juce::AudioBuffer<float>& buffer)
    {
        reverb.processStereo(buffer.getWritePointer(0), buffer.getWritePointer(1), buffer.getNumSamples());
    }

    juce::Reverb reverb;
};

// `instances` of a contender on one thread, each given the next block of noise (or silence) in
// turn, after half a second of noise (and, for the silent case, 59 s of silence).
template <typename Contender>
void play(benchmark::State& state, const ProfileCase& profile, double sampleRate, int blockSize, int instances)
{
    _mm_setcsr(_mm_getcsr() | 0x8040u); // flush to zero, as the host's audio thread does
    std::vector<std::unique_ptr<Contender>> contenders;
    for (int i = 0; i < instances; ++i)
        contenders.push_back(std::make_unique<Contender>(profile, sampleRate, blockSize));

    juce::AudioBuffer<float> buffer(2, blockSize);
    const auto& input = noise();
    const auto blocksFor = [&](double seconds) { return static_cast<int>(seconds * sampleRate / blockSize + 0.5); };
    int position = 0;
    const auto next = [&](bool silent) {
        if (silent)
            buffer.clear();
        else
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, input, c, position, blockSize);
        position = (position + blockSize) % (input.getNumSamples() - blockSize);
    };
    for (auto& contender : contenders)
    {
        for (int b = 0; b < blocksFor(0.5); ++b)
            next(false), contender->process(buffer);
        for (int b = 0; profile.silentInput && b < blocksFor(59.0); ++b)
            next(true), contender->process(buffer);
    }

    for (auto _ : state)
        for (auto& contender : contenders)
        {
            next(profile.silentInput);
            contender->process(buffer);
            benchmark::DoNotOptimize(buffer.getReadPointer(0)[0]);
        }
    reportPerSample(state, static_cast<double>(blockSize) * instances, sampleRate);
}

void addPair(const std::string& name, const ProfileCase& profile, double sampleRate, int blockSize, int instances)
{
    const auto suffix = "/" + name;
    benchmark::RegisterBenchmark(("velorin" + suffix).c_str(), [=, &profile](benchmark::State& s) {
        play<Ours>(s, profile, sampleRate, blockSize, instances);
    });
    benchmark::RegisterBenchmark(("freeverb" + suffix).c_str(), [=, &profile](benchmark::State& s) {
        play<Freeverb>(s, profile, sampleRate, blockSize, instances);
    });
}

void registerCases()
{
    const auto& defaults = profileCases()[0];
    for (const int rate : { 48000, 96000 })
        for (const int block : { 64, 512 })
            addPair("defaults/rate:" + std::to_string(rate) + "/block:" + std::to_string(block), defaults, rate, block, 1);
    for (size_t i = 1; i < profileCases().size(); ++i)
        addPair(std::string(profileCases()[i].name) + "/rate:48000/block:512", profileCases()[i], 48000, 512, 1);
    for (const int block : { 128, 32 })
        for (const int instances : { 1, 100 })
            addPair("instances:" + std::to_string(instances) + "/block:" + std::to_string(block), defaults, 48000, block,
                    instances);
    // The same at size 10 %: each instance then works in half the memory, and a hundred fit in
    // this machine's L3 cache (32 MB). Set beside the defaults, what a hundred cost for memory.
    const auto* small = findProfileCase("size10");
    for (const int block : { 128, 32 })
        for (const int instances : { 1, 100 })
            addPair("instances:" + std::to_string(instances) + "/size:10/block:" + std::to_string(block), *small, 48000, block,
                    instances);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9", interleaved = "--benchmark_enable_random_interleaving=true",
                aggregates = "--benchmark_report_aggregates_only=true";
    arguments.insert(arguments.begin() + 1, { repetitions.data(), interleaved.data(), aggregates.data() });
    auto count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    registerCases();
    YardstickReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    report.printRatios();
    benchmark::Shutdown();
    return 0;
}
