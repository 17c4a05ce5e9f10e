#include "AllpassStage.h"

#include "DelayLine.h"

#include <algorithm>

namespace halcyra
{

void AllpassStage::prepare(float factor, float milliseconds, float sampleRate)
{
    delay = std::max(2, static_cast<int>(factor * milliseconds * sampleRate / 1000.0f));
    buffer.assign(static_cast<size_t>(powerOfTwoAtLeast(delay + 6)), 0.0f);
    buffer.shrink_to_fit();
    mask = static_cast<int>(buffer.size()) - 1;
    writeIndex = 0;
}

void AllpassStage::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

} // namespace halcyra
