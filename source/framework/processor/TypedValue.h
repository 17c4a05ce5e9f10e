// Reads a value a user typed for a float parameter, in the parameter's unit or a related one:
// "12k", "12 kHz" and "12.00 kHz" for 12000 Hz; "0.1s" for 100 ms; "3 ms" for 0.003 s; a
// decimal comma ("1,5"); "-inf" for the minimum of a decibel range. Anything else is refused
// with a reason a user can act on. Any thread; no allocation beyond the reason's text.
#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ambient
{

struct TypedValue
{
    std::optional<float> value; // in the parameter's own unit; absent when refused
    bool isMinimum = false;     // "-inf": the range's minimum, whatever it is
    juce::String reason;        // why it was refused (empty when read)

    bool isRead() const { return value.has_value() || isMinimum; }
};

// `unit` is the parameter's unit text ("s", "ms", "Hz", "%", "dB", or empty).
TypedValue readTypedValue(const juce::String& text, const juce::String& unit);

} // namespace ambient
