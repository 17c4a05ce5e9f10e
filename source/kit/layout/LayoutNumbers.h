// Number rules shared by the solver, placement and painting: rounding halves to even,
// float to int without undefined behaviour, and the plain decimal texts of the warnings.
#pragma once

#include <juce_core/juce_core.h>

namespace tw::layout::detail
{

// Nearest integer, halves to even, whatever the floating-point rounding mode.
float roundHalfEven(float value);

// Saturates to the int range; NaN gives 0.
int toIntSaturated(float value);

// Up to six significant digits in plain decimal notation: 60 -> "60", 126.5 -> "126.5".
juce::String plainDecimal(float value);

} // namespace tw::layout::detail
