// The editor header's painting, shared by every editor of the framework: the dark band with its
// amber rule, the product title (and, where the design is wide enough, a divider and the
// subtitle), and the brand logo or its mark alone at the right.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ambient
{

struct HeaderTexts
{
    juce::String title;    // shown in capitals, e.g. the product's display name
    juce::String subtitle; // shown in capitals after a divider at design widths of 900 and more
};

inline constexpr float taglineDesignWidth = 900.0f;
inline constexpr float brandLogoDesignWidth = 680.0f;

// Paints the band over `area` at scale s.
void paintHeader(juce::Graphics& g, juce::Rectangle<float> area, float s, const HeaderTexts& texts);

// How far from the band's left edge the painted title (and subtitle, where shown) reaches.
float headerTitlesRight(juce::Rectangle<float> area, float s, const HeaderTexts& texts);

// Width of the full brand logo (mark and "QUILLFERN AUDIO") for a text height L.
float brandLogoWidth(float textHeight);

// Draws the logo into `area` with the given justification; returns the width used.
float drawBrandLogo(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour,
                    juce::Justification justification);

// Nine wavy strokes fanned around one line.
void drawBrandMark(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

// The fonts of the header's title and subtitle at a height, with their tracking.
juce::Font headerTitleFont(float height);
juce::Font headerSubtitleFont(float height);

} // namespace ambient
