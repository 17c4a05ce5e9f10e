// The musical lengths a Vary cycle can take, grouped by note value (triplet, straight, dotted)
// as the random bar lists them. Shared by every processor of the process.
#pragma once

#include <array>

namespace ambient
{

struct VaryRate
{
    const char* name;
    double beats; // quarter notes; a bar is four
};

constexpr int varyRateCount = 17;
constexpr int defaultVaryRateIndex = 13; // "1/1"

const std::array<VaryRate, varyRateCount>& varyRates();

} // namespace ambient
