// The shape of the cloud engine in one place: its delay tables, how the eight tank lines meet the
// two channels, the limits of its settings, and the capacities derived from them. The stages
// read their structure from here, and the checks below keep the derived values true when a
// table changes.
#pragma once

#include <algorithm>
#include <array>

namespace halcyra::topology
{

// Tank: eight lines with a Householder feedback mix.
constexpr int tankLines = 8;
constexpr std::array<float, tankLines> tankBaseMs { 29.7f, 37.1f, 41.1f, 43.7f, 53.3f, 59.9f, 67.1f, 73.3f };
constexpr std::array<float, tankLines> tankPhases { 0.0f, 0.785f, 1.57f, 2.355f, 3.14f, 3.925f, 4.71f, 5.495f };
// Line i takes the input of channel i & 1 and reaches that channel's output with this sign.
constexpr std::array<float, tankLines> outputSigns { 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
constexpr int channelOf(int line) { return line & 1; }
constexpr float householderShare = 2.0f / tankLines; // each line loses 2/N of the lines' sum
constexpr float tankInputShare = 0.4f;
constexpr float tankOutputShare = 0.6f;
// The modulation phase of line i steps at (1 + i x this) times the modulation rate.
constexpr float phaseSpread = 0.137f;

// Cloud loop: two lines, each read at four taps; tap 3 (the longest) closes the loop.
constexpr int cloudTaps = 4;
constexpr std::array<std::array<float, cloudTaps>, 2> cloudTapMs { { { 89.0f, 157.0f, 241.0f, 331.0f },
                                                                    { 113.0f, 193.0f, 263.0f, 307.0f } } };
constexpr std::array<float, cloudTaps> cloudTapWeights { 0.85f, 0.7f, 0.6f, 0.5f };
constexpr int feedbackTap = cloudTaps - 1;

// All-passes per channel, the right channel's delays spread by its factor.
constexpr std::array<float, 6> smearMs { 3.1f, 5.3f, 8.9f, 13.7f, 19.9f, 29.3f };
constexpr std::array<float, 2> loopMs { 23.3f, 31.7f };
constexpr std::array<float, 4> diffuserMs { 4.77f, 3.59f, 12.73f, 9.31f };
constexpr std::array<float, 2> smearSpread { 1.0f, 1.063f };
constexpr std::array<float, 2> loopSpread { 1.0f, 1.047f };
constexpr std::array<float, 2> diffuserSpread { 1.0f, 1.071f };

// Setting limits.
constexpr float minSize = 0.1f, maxSize = 3.0f;
constexpr float maxPredelayMs = 400.0f;
constexpr float maxModulationMs = 3.5f;           // the sine's depth at "mod" 100 %
constexpr float maxFlutterMs = 2.0f * (0.22f + 2.4f); // sine and random flutter at 100 %, peak to peak
constexpr float tankFlutterLean = 1.25f;          // lines lean by a quarter with the slow random

constexpr float longestOf(const auto& table) { return *std::max_element(table.begin(), table.end()); }
constexpr float shortestOf(const auto& table) { return *std::min_element(table.begin(), table.end()); }
constexpr float longestTankMs = longestOf(tankBaseMs);
constexpr float longestTapMs(int channel) { return longestOf(cloudTapMs[channel]); }
// The shortest feedback delay at size 1: a chunk of the engine must stay shorter.
constexpr float shortestFeedbackMs = std::min(shortestOf(tankBaseMs), std::min(shortestOf(cloudTapMs[0]), shortestOf(cloudTapMs[1])));

// Smallest power of two that is at least `length`.
constexpr int powerOfTwoAtLeast(int length)
{
    int capacity = 1;
    while (capacity < length)
        capacity <<= 1;
    return capacity;
}

// Room on every modulated line for the modulation and the interpolation: 8 + 6.24 ms.
inline int modulationRoom(float sr)
{
    return 8 + static_cast<int>(6.24f * sr / 1000.0f);
}
// The history each line needs, in samples: the longest delay it is read at for a size (the
// pre-delay: for a delay in samples), with the modulation's reach and the interpolation. A line
// wraps at what it needs now (ResizableLine); its capacity is the need at the largest setting.
// Never below 256: a chunk's positions then wrap at most once.
inline int atLeastAChunk(int need) { return std::max(need, 256); }
inline int tankNeed(float sr, float size)
{
    return atLeastAChunk(modulationRoom(sr) + 20 + static_cast<int>(0.0085f * sr) + static_cast<int>(size * longestTankMs * sr / 1000.0f));
}
inline int cloudNeed(int channel, float sr, float size)
{
    return atLeastAChunk(2 * modulationRoom(sr) + 20 + static_cast<int>(size * longestTapMs(channel) * sr / 1000.0f));
}
// The chunk goes in before its reads (at most 128 samples; CloudLoop checks it).
inline int predelayNeed(float delaySamples) { return atLeastAChunk(12 + 128 + 1 + static_cast<int>(delaySamples)); }
inline int tankCapacity(float sr) { return tankNeed(sr, maxSize); }
inline int cloudCapacity(int channel, float sr) { return cloudNeed(channel, sr, maxSize); }
inline int predelayCapacity(float sr) { return predelayNeed(maxPredelayMs * sr / 1000.0f + 1.0f); }
// The power-of-two rings each line's read positions are counted on (ResizableLine).
inline int tankNumbering(float sr) { return powerOfTwoAtLeast(tankCapacity(sr)); }
inline int cloudNumbering(int channel, float sr) { return powerOfTwoAtLeast(cloudCapacity(channel, sr)); }
inline int predelayNumbering(float sr) { return powerOfTwoAtLeast(12 + static_cast<int>(0.42f * sr)); }

static_assert(tankLines == 8, "the eight-lane tank holds one sample of every line in a register, the four-lane one two groups");
static_assert(tankLines % 4 == 0, "the tank's lines are read and mixed four at a time");
static_assert(householderShare == 0.25f, "the Householder mix of eight lines");
static_assert(cloudTapMs[0][feedbackTap] == longestTapMs(0) && cloudTapMs[1][feedbackTap] == longestTapMs(1),
              "the loop closes through each line's longest tap, which sets the loop's gain");
static_assert(6.24f + 8.5f > 2.0f * maxModulationMs + tankFlutterLean * maxFlutterMs,
              "a tank line holds its longest length with the modulation and the flutter at full depth");
static_assert(2.0f * 6.24f > maxFlutterMs * 1.3f, "a cloud line holds its longest tap with the flutter and the taps' lean");

} // namespace halcyra::topology
