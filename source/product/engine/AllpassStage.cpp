#include "AllpassStage.h"

#include "DelayLine.h"

#include <algorithm>

namespace halcyra
{

void AllpassStage::prepare(float factor, float milliseconds, float sampleRate)
{
    const auto samples = std::max(2, static_cast<int>(factor * milliseconds * sampleRate / 1000.0f));
    delay = static_cast<uint32_t>(samples);
    buffer.assign(static_cast<size_t>(powerOfTwoAtLeast(samples + 6)), 0.0f);
    buffer.shrink_to_fit();
    mask = static_cast<uint32_t>(buffer.size()) - 1;
}

void AllpassStage::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

} // namespace halcyra
