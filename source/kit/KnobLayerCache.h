// The parts of a knob that do not move with its value, rendered once per size, physical pixel
// scale and variant and then drawn as one image per paint: the recessed well and track (with the
// faint Vary ring when the knob varies) and the body with its rings (idle or hovered). A knob
// repaints at display rate while dragged or drifting, so this is most of its cost saved.
// Process-wide, message thread; at most 64 images, then it starts over.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tw
{

class KnobLayerCache
{
public:
    static constexpr int maxImages = 64;

    struct Variant
    {
        bool varyRing = false;
        bool hover = false;
    };

    // Draws the dial and body centred on `centre` with unit u, rendering them first if needed.
    static void draw(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle, Variant variant);

    // Draws the value arc's glow between two angles: a cached glow ring over the whole sweep,
    // shown through the band the arc covers.
    static void drawGlow(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle, float from,
                         float to, juce::Colour colour, float alpha);

    static int getNumImages();
    static void clear();
};

} // namespace tw
