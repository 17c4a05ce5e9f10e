#include "DelayLine.h"

#include <algorithm>

namespace halcyra
{

int powerOfTwoAtLeast(int length)
{
    int capacity = 1;
    while (capacity < length)
        capacity <<= 1;
    return capacity;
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
