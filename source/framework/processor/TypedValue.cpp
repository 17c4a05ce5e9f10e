/*
 * Turns typed text into a number and a unit suffix, then scales the number into the parameter's
 * unit. The text is first brought to one form (trimmed, plain minus, decimal point), since the
 * parser knows no other. What the parser leaves over must match a suffix in the unit's table. The
 * result is not held to the parameter's range here.
 */
#include "TypedValue.h"

#include <charconv>
#include <cmath>

namespace ambient
{

namespace
{
// The units a number may carry for a parameter of `unit`, with the factor to that unit.
struct UnitFactor
{
    const char* suffix;
    double factor;
};

// Suffixes are written in lower case because the typed one is lowered before the comparison. The
// empty suffix stands for a bare number, already in the parameter's unit, and is all that a unit
// without a table of its own accepts.
std::vector<UnitFactor> acceptedUnits(const juce::String& unit)
{
    if (unit == "s")
        return { { "", 1.0 }, { "s", 1.0 }, { "sec", 1.0 }, { "ms", 0.001 } };
    if (unit == "ms")
        return { { "", 1.0 }, { "ms", 1.0 }, { "s", 1000.0 }, { "sec", 1000.0 } };
    if (unit == "Hz")
        return { { "", 1.0 }, { "hz", 1.0 }, { "k", 1000.0 }, { "khz", 1000.0 } };
    if (unit == "dB")
        return { { "", 1.0 }, { "db", 1.0 } };
    if (unit == "%")
        return { { "", 1.0 }, { "%", 1.0 } };
    if (unit == "st")
        return { { "", 1.0 }, { "st", 1.0 }, { "semitones", 1.0 } };
    return { { "", 1.0 } };
}

juce::String unitsNamed(const juce::String& unit)
{
    if (unit == "s" || unit == "ms")
        return "s or ms";
    if (unit == "Hz")
        return "Hz or kHz";
    return unit;
}

TypedValue refused(const juce::String& reason)
{
    TypedValue result;
    result.reason = reason;
    return result;
}

bool isMinusInfinity(const juce::String& text)
{
    auto t = text.removeCharacters(" ").toLowerCase();
    if (t.endsWith("db"))
        t = t.dropLastCharacters(2);
    return t == "-inf" || t == juce::String::fromUTF8("\xe2\x88\x92inf") || t == juce::String::fromUTF8("-\xe2\x88\x9e")
           || t == juce::String::fromUTF8("\xe2\x88\x92\xe2\x88\x9e") || t == "-infinity";
}
} // namespace

TypedValue readTypedValue(const juce::String& typed, const juce::String& unit)
{
    auto text = typed.trim().replaceCharacter(static_cast<juce::juce_wchar>(0x2212), '-');
    if (text.isEmpty())
        return refused("Type a number");
    // Tested before the parsing, because from_chars reads "-inf" as an infinite number, which is
    // refused below.
    if (isMinusInfinity(text))
    {
        if (unit != "dB")
            return refused("-inf is a level: type a number" + (unit.isEmpty() ? juce::String() : " in " + unitsNamed(unit)));
        TypedValue minimum;
        minimum.isMinimum = true;
        return minimum;
    }
    // A decimal comma, as many keyboards type it ("1,5"); never a thousands separator here.
    if (!text.containsChar('.') && text.indexOfChar(',') == text.lastIndexOfChar(','))
        text = text.replaceCharacter(',', '.');

    const auto utf8 = text.toStdString();
    const auto* begin = utf8.data();
    const auto* end = begin + utf8.size();
    // from_chars accepts a leading minus but no plus, so one plus is stepped over.
    const auto* numberStart = begin + (begin != end && *begin == '+' ? 1 : 0);
    double number = 0.0;
    // Independent of the locale, and stops at the first character that cannot belong to the
    // number: "250 ms" gives 250 and leaves " ms", which for a parameter in seconds becomes 250 *
    // 0.001 = 0.25.
    const auto [stop, error] = std::from_chars(numberStart, end, number, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return refused("\"" + typed.trim() + "\" is too large");
    if (error != std::errc() || !std::isfinite(number) || stop == numberStart)
        return refused("\"" + typed.trim() + "\" is not a number" + (unit.isEmpty() ? juce::String() : " in " + unitsNamed(unit)));

    const auto suffix = juce::String(stop).trim().toLowerCase();
    for (const auto& accepted : acceptedUnits(unit))
        if (suffix == accepted.suffix)
        {
            const auto value = number * accepted.factor;
            // Keeps the value below the largest float (about 3.4e38) so that the cast stays
            // finite: "1e36 s" for a parameter in ms would be 1e39 and is refused.
            if (!std::isfinite(value) || std::abs(value) > 3.0e38)
                return refused("\"" + typed.trim() + "\" is too large");
            TypedValue result;
            result.value = static_cast<float>(value);
            return result;
        }
    return refused("\"" + juce::String(stop).trim() + "\" is not a unit of this control: type a number"
                   + (unit.isEmpty() ? juce::String() : " in " + unitsNamed(unit)));
}

} // namespace ambient
