#include "ResizableLine.h"

#include "DelayLine.h"

#include <algorithm>
#include <cstring>

namespace halcyra
{

int remapRing(float* ring, int oldLength, int newLength, int writeIndex)
{
    const auto move = [ring](int to, int from, int count) {
        std::memmove(ring + to, ring + from, static_cast<std::size_t>(count) * sizeof(float));
    };
    if (newLength > oldLength)
    {
        // The oldest part, from the write index to the old end, moves up to the new end; the gap
        // it leaves is written before anything reads it.
        move(writeIndex + newLength - oldLength, writeIndex, oldLength - writeIndex);
        return writeIndex;
    }
    if (newLength < oldLength)
    {
        if (writeIndex >= newLength)
        {
            // The newest samples lie in one piece: they become the whole ring, newest last.
            move(0, writeIndex - newLength, newLength);
            return 0;
        }
        // The newest stay at the start; the older ones that remain come down from the old end.
        move(writeIndex, oldLength - (newLength - writeIndex), newLength - writeIndex);
    }
    return writeIndex;
}

int LengthFit::next(int needed, int current, int capacity, int samples)
{
    const auto roomy = std::min(capacity, std::max(needed, needed + needed / 4));
    if (needed > current)
    {
        lowFor = 0;
        return roomy;
    }
    if (needed + needed / 2 >= current)
    {
        lowFor = 0;
        return current;
    }
    lowFor += samples;
    if (lowFor < patience)
        return current;
    lowFor = 0;
    return roomy;
}

void ResizableLine::prepare(int newCapacity, int numbering)
{
    buffer.assign(static_cast<std::size_t>(newCapacity), 0.0f);
    buffer.shrink_to_fit();
    used = newCapacity;
    writeIndex = 0;
    countedIndex = 0;
    countedMask = numbering - 1;
}

void ResizableLine::fit(int needed, int samples)
{
    const auto length = fitting.next(needed, used, capacity(), samples);
    if (length == used)
        return;
    writeIndex = remapRing(buffer.data(), used, length, writeIndex);
    used = length;
}

void ResizableLine::clear()
{
    std::fill_n(buffer.begin(), used, 0.0f);
}

void ResizableLine::writeBlock(const float* x, int count)
{
    const auto first = std::min(count, used - writeIndex);
    std::copy_n(x, first, buffer.data() + writeIndex);
    std::copy_n(x + first, count - first, buffer.data());
    writeIndex += count;
    if (writeIndex >= used)
        writeIndex -= used;
    countedIndex = (countedIndex + count) & countedMask;
}

float ResizableLine::peak() const
{
    return peakMagnitude(buffer.data(), static_cast<std::size_t>(used));
}

} // namespace halcyra
