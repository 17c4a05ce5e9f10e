// A float ring buffer with a power-of-two capacity, written one sample at a time and read at
// fractional delays with linear interpolation. Sized only when the engine is prepared.
#pragma once

#include "EngineMath.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace halcyra
{

// The largest magnitude among `count` floats (a value that is not a number counts as loud).
float peakMagnitude(const float* data, std::size_t count);

class DelayLine
{
public:
    // Exactly `capacity` (a power of two) zeros; the write index starts again at 0.
    void resize(int capacity);
    void clear();
    int capacity() const { return static_cast<int>(buffer.size()); }

    void write(float x)
    {
        buffer[static_cast<std::size_t>(writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // `count` (at most the capacity) samples, as many write() calls would.
    void writeBlock(const float* x, int count)
    {
        const auto first = std::min(count, capacity() - writeIndex);
        std::copy_n(x, first, buffer.data() + writeIndex);
        std::copy_n(x + first, count - first, buffer.data());
        writeIndex = (writeIndex + count) & mask;
    }

    // Moves on as `count` writes would; only for a line that holds nothing but zeros (an engine
    // asleep), where writing zeros would change nothing else.
    void skip(int count) { writeIndex = (writeIndex + count) & mask; }

    // The largest magnitude the line holds.
    float peak() const;

    // Reads `delay` samples behind the newest sample written.
    float read(float delay) const { return readAt(static_cast<float>(writeIndex - 1) - delay); }

    // Reads at position p on the ring, interpolating between the two neighbouring slots.
    float readAt(float p) const
    {
        const auto i = floorToInt(p);
        const auto f = p - static_cast<float>(i);
        const auto a = buffer[static_cast<std::size_t>(i & mask)];
        const auto b = buffer[static_cast<std::size_t>((i + 1) & mask)];
        return a + (b - a) * f;
    }

    float* data() { return buffer.data(); }
    const float* data() const { return buffer.data(); }
    int getWriteIndex() const { return writeIndex; }
    int getMask() const { return mask; }

private:
    std::vector<float> buffer;
    int mask = 0;
    int writeIndex = 0;
};

} // namespace halcyra
