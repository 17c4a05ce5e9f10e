// What the LV2 client reads from a host at instantiation, as forgiving as the LV2 rules allow:
// the maximum block length as an integer of any width or a number of any kind (hosts differ:
// Audacity gives an atom:Int 8 bytes long), a default where there is none (the client processes
// longer blocks in pieces), and the version numbers a release carries. Included by our copy of
// JUCE's LV2 client after the LV2 headers; any thread the host instantiates on.
#pragma once

#include <cstdint>
#include <cstring>

namespace ambient
{

inline constexpr int64_t lv2DefaultBlockLength = 4096;

// LV2 reads an odd minor version, or 0, as a development or experimental plug-in.
constexpr int lv2ReleaseMinorVersion(int major, int minor)
{
    return 2 * (100 * major + minor);
}

// The host's bufs:maxBlockLength among `options`, or the default when it is missing, of a type
// that is no number, or not positive.
template <typename Map, typename Option>
int64_t lv2MaxBlockLength(const Map& map, const Option* options)
{
    const auto wanted = map.map(map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map.map(map.handle, LV2_ATOM__Int), longType = map.map(map.handle, LV2_ATOM__Long);
    const auto floatType = map.map(map.handle, LV2_ATOM__Float), doubleType = map.map(map.handle, LV2_ATOM__Double);
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
    {
        if (option->key != wanted || option->value == nullptr)
            continue;
        double value = 0.0;
        if ((option->type == intType || option->type == longType) && option->size == 4)
        {
            int32_t v = 0;
            std::memcpy(&v, option->value, 4);
            value = v;
        }
        else if ((option->type == intType || option->type == longType) && option->size == 8)
        {
            int64_t v = 0;
            std::memcpy(&v, option->value, 8);
            value = static_cast<double>(v);
        }
        else if (option->type == floatType && option->size == 4)
        {
            float v = 0.0f;
            std::memcpy(&v, option->value, 4);
            value = v;
        }
        else if (option->type == doubleType && option->size == 8)
            std::memcpy(&value, option->value, 8);
        if (value >= 1.0 && value <= 1048576.0)
            return static_cast<int64_t>(value);
    }
    return lv2DefaultBlockLength;
}

} // namespace ambient
