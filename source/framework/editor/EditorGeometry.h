// The editor frame's rounding rules and band heights, shared by EditorBase's layout and its
// painting (EditorBase.cpp, EditorBaseFrame.cpp).
#pragma once

#include "kit/layout/LayoutNumbers.h"

#include <cmath>

namespace ambient::editor_geometry
{

// Rounded to the nearest integer, halves to even; truncated toward zero.
inline int roundToEven(float value)
{
    return tw::layout::detail::toIntSaturated(tw::layout::detail::roundHalfEven(value));
}

inline int truncated(float value)
{
    return tw::layout::detail::toIntSaturated(std::trunc(value));
}

inline constexpr float headerHeight = 36.0f; // design units
inline constexpr float helpBarHeight = 26.0f;

} // namespace ambient::editor_geometry
