// The parts of a knob that do not move with its value, rendered once per size, physical pixel
// scale and variant and then drawn as images: the recessed well and track (with the faint Vary
// ring when the knob varies) and the body with its rings (idle or hovered) in one image, and the
// rings whose visible stretch follows the value (value arc, Vary band). A knob repaints at
// display rate while dragged or drifting, so this is most of its cost saved.
// Process-wide, message thread; at most 96 images, then it starts over.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tw
{

class KnobLayerCache
{
public:
    static constexpr int maxImages = 96;

    struct Variant
    {
        bool varyRing = false;
        bool hover = false;
    };

    // Draws the dial and body centred on `centre` with unit u, rendering them first if needed.
    static void draw(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle, Variant variant);

    // A ring around the dial over the whole sweep (the value arc with its glow, the Vary band with
    // its glow), painted once into an image by `paint` and shown through the band from `from` to
    // `to` at `radius`, `bandWidth` wide: one filled shape per paint, whatever the ring holds.
    struct Ring
    {
        int kind;           // tells rings of different content apart
        juce::uint32 tint;  // and of different colours
        float radius, bandWidth;
    };
    using RingPainter = std::function<void(juce::Graphics&, juce::Point<float> centre)>;

    static void drawRing(juce::Graphics& g, juce::Point<float> centre, float u, float startAngle, float endAngle, const Ring& ring,
                         float from, float to, const RingPainter& paint);

    static int getNumImages();
    static void clear();
};

} // namespace tw
