/*
 * Sets the meter window's length and writes each finished window into the rings as RMS values.
 */
#include "Meters.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

void MeterAccumulator::prepare(double sampleRate)
{
    // At 44.1 kHz this is 441 samples.
    windowLength = std::max(1, static_cast<int>(std::lrint(sampleRate * 0.01)));
    counter = 0;
    wetSum = shimmerSum = 0.0;
}

// Runs once a window is full, so counter is at least 1 and the divisions are defined.
void MeterAccumulator::publish()
{
    const auto k = target.writeCount.load(std::memory_order_relaxed);
    // Window 6144 lands in slot 0 again, over the oldest entry.
    const auto slot = static_cast<size_t>(k % Meters::historyLength);
    target.wetHistory[slot].store(static_cast<float>(std::sqrt(wetSum / counter)), std::memory_order_relaxed);
    target.shimmerHistory[slot].store(static_cast<float>(std::sqrt(shimmerSum / counter)), std::memory_order_relaxed);
    target.writeCount.store(k + 1, std::memory_order_release);

    counter = 0;
    wetSum = shimmerSum = 0.0;
}

} // namespace halcyra
