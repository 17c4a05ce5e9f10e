#include "ToneFilter.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

void ToneFilter::setCutoff(float frequency, float minimum, float maximum, float sampleRate)
{
    constexpr float pi = 3.14159265358979f;
    const auto cutoff = std::min(std::clamp(frequency, minimum, maximum), 0.48f * sampleRate);
    g = std::tan(pi * cutoff / sampleRate);
    k = 1.6666666f;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

} // namespace halcyra
