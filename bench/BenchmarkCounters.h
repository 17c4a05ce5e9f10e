// Reports a benchmark's speed the way we read it: nanoseconds per stereo sample and the share of
// one core that real-time playback at 48 kHz takes.
#pragma once

#include <benchmark/benchmark.h>

inline void reportPerSample(benchmark::State& state, double samplesPerIteration, double sampleRate = 48000.0)
{
    const auto samples = samplesPerIteration * static_cast<double>(state.iterations());
    state.counters["ns_per_sample"] = benchmark::Counter(samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of CPU per second of audio, in percent of one core.
    state.counters["core_percent"] = benchmark::Counter(samples / sampleRate * 0.01, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(samples));
}
