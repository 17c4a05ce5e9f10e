// The measured tail: one RMS value of the wet output and of the shimmer voice per 10 ms window,
// in two rings, and the number of windows written. One writer (the audio thread) publishes each
// window with release order; the editor reads with acquire order and never touches audio.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace halcyra
{

struct Meters
{
    static constexpr int historyLength = 6144; // 61.44 s of 10 ms windows

    // Atomic only so that a read during a write is defined; relaxed loads and stores cost nothing.
    std::array<std::atomic<float>, historyLength> wetHistory {};
    std::array<std::atomic<float>, historyLength> shimmerHistory {};
    std::atomic<int64_t> writeCount { 0 };
};

// The audio-thread side: sums squares over a window and writes one entry per window.
class MeterAccumulator
{
public:
    explicit MeterAccumulator(Meters& meters) : target(meters) {}

    // Window of max(1, round(0.01 x sr)) samples; restarts the current window.
    void prepare(double sampleRate);

    // One wet sample pair, with the chunk's shimmer mean square per sample and channel.
    void add(float wetLeft, float wetRight, double shimmerMeanSquare)
    {
        ++counter;
        shimmerSum += shimmerMeanSquare;
        wetSum += (static_cast<double>(wetLeft) * wetLeft + static_cast<double>(wetRight) * wetRight) * 0.5;
        if (counter >= windowLength)
            publish();
    }

    // `count` wet sample pairs, as many add() calls would: the same sums in the same order, a
    // window at a time.
    void addBlock(const float* wetLeft, const float* wetRight, int count, double shimmerMeanSquare)
    {
        for (int done = 0; done < count;)
        {
            const auto taken = std::min(count - done, windowLength - counter);
            auto wet = wetSum, shimmer = shimmerSum;
            for (int i = done; i < done + taken; ++i)
            {
                shimmer += shimmerMeanSquare;
                wet += (static_cast<double>(wetLeft[i]) * wetLeft[i] + static_cast<double>(wetRight[i]) * wetRight[i]) * 0.5;
            }
            wetSum = wet;
            shimmerSum = shimmer;
            counter += taken;
            done += taken;
            if (counter >= windowLength)
                publish();
        }
    }

    // Silent samples of an engine asleep (no wet output, no shimmer): exactly what adding as many
    // zeros does, a window at a time.
    void addSilence(int count)
    {
        while (count > 0)
        {
            const auto taken = std::min(count, windowLength - counter);
            counter += taken;
            count -= taken;
            if (counter >= windowLength)
                publish();
        }
    }

    int getWindowLength() const { return windowLength; }
    int getCounter() const { return counter; }

private:
    void publish();

    Meters& target;
    int windowLength = 480;
    int counter = 0;
    double wetSum = 0.0;
    double shimmerSum = 0.0;
};

} // namespace halcyra
