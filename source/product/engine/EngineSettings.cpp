/*
 * Maps an interval setting to a frequency ratio through a semitone table.
 */
#include "EngineSettings.h"

#include "StableMath.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

float intervalRatio(float intervalValue)
{
    constexpr float semitones[] = { 12.0f, 7.0f, 19.0f, 24.0f, -12.0f };
    // Clamped before the cast so huge values stay convertible; NaN or infinity picks entry 0,
    // ratio 2.
    const auto truncated = std::isfinite(intervalValue) ? std::clamp(intervalValue, -1.0f, 5.0f) : 0.0f;
    const auto index = std::clamp(static_cast<int>(truncated), 0, 4);
    return stablePow(2.0f, semitones[index] / 12.0f);
}

} // namespace halcyra
