/*
 * Rounds, converts and prints floats by fixed rules, so that exact halves, NaN, infinities and
 * values beyond the int range each have a defined outcome.
 */
#include "LayoutNumbers.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tw::layout::detail
{

float roundHalfEven(float value)
{
    const auto down = std::floor(value);
    const auto fraction = value - down;
    if (fraction > 0.5f)
        return down + 1.0f;
    if (fraction < 0.5f)
        return down;
    // An exact half: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(down, 2.0f) == 0.0f ? down : down + 1.0f;
}

int toIntSaturated(float value)
{
    // NaN fails both comparisons below and would reach the cast, where it is undefined.
    if (std::isnan(value))
        return 0;
    // 2^31 is the first float above the int range.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

juce::String plainDecimal(float value)
{
    if (!std::isfinite(value))
        return juce::String(value);

    // Round to six significant digits first, then write the result without an exponent.
    char text[64];
    std::snprintf(text, sizeof(text), "%.5e", static_cast<double>(value));
    const auto rounded = std::strtod(text, nullptr);
    const auto exponent = rounded == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::abs(rounded))));
    // 126.5 has exponent 2, so it prints as "126.500" before trimming. With no decimals there is
    // no point, and the zeros of 1000000 must stay.
    const auto decimals = juce::jlimit(0, 60, 5 - exponent);
    char plain[128];
    std::snprintf(plain, sizeof(plain), "%.*f", decimals, rounded);

    juce::String result(plain);
    if (result.containsChar('.'))
        result = result.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return result == "-0" ? juce::String("0") : result;
}

} // namespace tw::layout::detail
