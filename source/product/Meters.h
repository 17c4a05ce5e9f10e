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

    // `count` wet sample pairs, as many add() calls would up to the sums' rounding, a window at a
    // time: four running sums, so that no sample waits for the one before (a double addition's
    // latency a sample was a good part of the meters' cost).
    void addBlock(const float* wetLeft, const float* wetRight, int count, double shimmerMeanSquare)
    {
        for (int done = 0; done < count;)
        {
            const auto taken = std::min(count - done, windowLength - counter);
            wetSum += 0.5 * sumOfSquares(wetLeft + done, wetRight + done, taken);
            shimmerSum += shimmerMeanSquare * taken;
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
    // The squares of both channels' samples, summed (each square of a float is exact in double).
    static double sumOfSquares(const float* left, const float* right, int count)
    {
        const auto square = [&](int i) { return static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i]; };
        double sums[4] = {};
        int i = 0;
        for (; i + 4 <= count; i += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += square(i + k);
        for (; i < count; ++i)
            sums[0] += square(i);
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    Meters& target;
    int windowLength = 480;
    int counter = 0;
    double wetSum = 0.0;
    double shimmerSum = 0.0;
};

} // namespace halcyra
