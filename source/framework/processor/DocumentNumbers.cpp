#include "DocumentNumbers.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace ambient
{

double readNumber(const juce::String& text, double fallback)
{
    // The text's own bytes, its white space skipped here: JUCE's trimming copies the string, which
    // is not safe on text that is not well-formed.
    const auto* start = text.toRawUTF8();
    const auto* end = start + std::strlen(start);
    while (start != end && (*start == ' ' || *start == '\t' || *start == '\n' || *start == '\r' || *start == '\f' || *start == '\v'))
        ++start;
    auto negative = false;
    if (start != end && (*start == '+' || *start == '-'))
        negative = *start++ == '-';
    if (start == end || *start == '-' || *start == '+')
        return fallback;

    double value = 0.0;
    const auto [stop, error] = std::from_chars(start, end, value, std::chars_format::general);
    if (error == std::errc::invalid_argument)
        return fallback;
    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small to hold: the exponent's sign says which.
        const std::string_view number(start, static_cast<size_t>(stop - start));
        const auto exponent = number.find_first_of("eE");
        const auto tiny = exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

double readNumber(const juce::var& value, double fallback)
{
    if (value.isString())
        return readNumber(value.toString(), fallback);
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isBool())
        return static_cast<double>(value);
    return fallback;
}

} // namespace ambient
