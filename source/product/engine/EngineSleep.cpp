/*
 * Counts quiet samples until they span the longest line, then tells the caller to look; looked()
 * either starts the sleep or restarts the count.
 */
#include "EngineSleep.h"

#include <algorithm>
#include <cmath>

namespace halcyra
{

bool EngineSleep::isQuiet(const float* left, const float* right, int numSamples)
{
    // Branch-free, so that it vectorises.
    int loud = 0;
    // The negated <= makes a NaN sample loud.
    for (int i = 0; i < numSamples; ++i)
        loud |= static_cast<int>(!(std::abs(left[i]) <= quietLevel)) | static_cast<int>(!(std::abs(right[i]) <= quietLevel));
    return loud == 0;
}

void EngineSleep::prepare(int longestLine)
{
    sleepAfter = longestLine;
    asleep = false;
    quietSamples = 0;
}

bool EngineSleep::noteQuiet(bool quiet, int length, bool controlsAllowSleep)
{
    // The cap keeps long silence from overflowing the count, which stays full while the controls
    // forbid sleep.
    quietSamples = quiet ? std::min(quietSamples + length, sleepAfter) : 0;
    return quietSamples >= sleepAfter && mayRest(controlsAllowSleep);
}

void EngineSleep::looked(bool silent)
{
    if (silent)
        asleep = true;
    else
        quietSamples = 0;
}

} // namespace halcyra
