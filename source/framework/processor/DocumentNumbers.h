// Numbers read from documents and typed text. JUCE 7.0.5's own reader overflows a signed integer
// on an exponent of many digits ("1e0001907348612"), which is undefined behaviour on text anyone
// can put into a preset file or a host's state; this one reads the same numbers without it.
#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

// The leading decimal number of the text (white space and a '+' or '-' before it allowed,
// anything after it ignored), as JUCE's getDoubleValue reads it: an exponent too large gives an
// infinity, one too small 0. Text without a number gives `fallback`.
double readNumber(const juce::String& text, double fallback = 0.0);

// A document value: numbers as they are, text through readNumber.
double readNumber(const juce::var& value, double fallback = 0.0);

} // namespace ambient
