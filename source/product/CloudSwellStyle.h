// What the tail view's painting shares: its colours beyond the palette and small helpers
// (CloudSwell.cpp, CloudSwellStaticLayer.cpp).
#pragma once

#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

namespace halcyra::cloudswell
{

using namespace tw::palette;

inline constexpr Argb violet = sectionAccents[0]; // 0xFFA596D6
inline constexpr Argb panelBottomColour = 0xFF101215;
inline constexpr Argb freezeRed = sectionAccents[4]; // 0xFFDC8A88
inline const juce::String minus = juce::String::charToString(static_cast<juce::juce_wchar>(0x2212));

inline juce::Colour colour(Argb c)
{
    return juce::Colour(c);
}

// A number with exactly that many decimals (JUCE's own formatting treats 0 as "as many as needed").
inline juce::String fixedDecimals(float value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, static_cast<double>(value));
    return text;
}

inline void fillVerticalFade(juce::Graphics& g, juce::Colour c, float topAlpha, juce::Rectangle<float> area)
{
    g.setGradientFill(juce::ColourGradient(c.withAlpha(topAlpha), 0.0f, area.getY(), c.withAlpha(0.0f), 0.0f,
                                           area.getBottom(), false));
    g.fillRect(area);
}

} // namespace halcyra::cloudswell
