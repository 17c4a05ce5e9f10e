/*
 * Sizes, empties and scans the ring; an unsized line has no slots, so resize() must come before
 * any write.
 */
#include "DelayLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcyra
{

float peakMagnitude(const float* data, std::size_t count)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto magnitude = std::abs(data[i]);
        // Once peak is NaN, no later sample compares greater, so it sticks until the return makes
        // it infinity.
        peak = magnitude > peak || magnitude != magnitude ? magnitude : peak;
    }
    return peak != peak ? std::numeric_limits<float>::infinity() : peak;
}

float DelayLine::peak() const
{
    return peakMagnitude(buffer.data(), buffer.size());
}

void DelayLine::resize(int newCapacity)
{
    buffer.assign(static_cast<size_t>(newCapacity), 0.0f);
    buffer.shrink_to_fit();
    mask = newCapacity - 1;
    writeIndex = 0;
}

void DelayLine::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

} // namespace halcyra
