// Small helpers the kit's control drawing shares (ControlDrawing.cpp, ButtonDrawing.cpp): colours
// from palette values, the focused look and a vertical gradient. Kit-internal.
#pragma once

#include "KeyboardFocus.h"
#include "Palette.h"
#include "PropertyAccess.h"

namespace tw::drawing
{

inline juce::Colour colour(palette::Argb argb)
{
    return juce::Colour(argb);
}

inline juce::Colour timesAlpha(juce::Colour c, float m)
{
    return c.withMultipliedAlpha(m);
}

// Keyboard focus that came from the keyboard, or a preview that asks for the focused look
// ("twKnobPreviewState" 3), as the kit gallery does for controls that cannot hold focus off screen.
inline bool showsFocus(const juce::Component& c, bool childToo)
{
    return showsKeyboardFocus(c, childToo) || getProperty(c, keys::knobPreviewState, 0) == 3;
}

inline juce::ColourGradient vertical(juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    return juce::ColourGradient(top, 0.0f, y0, bottom, 0.0f, y1, false);
}

} // namespace tw::drawing
