// What one paint of a knob needs to know, gathered from the slider and its properties by
// makeKnobState, and the painters that draw a knob from it: paintKnob (every layer of the dial)
// and paintKnobBody (the rendered body with its rings). The look and feel's drawRotarySlider
// ties them together; the kit gallery and the tests call them directly.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tw
{

struct KnobModulation
{
    float depth = 0.0f; // fraction of the rotary span, signed
    float value = 0.0f;
    juce::Colour colour;
    bool readable = false;
};

struct KnobState
{
    float position = 0.0f; // 0..1 of the sweep
    float startAngle = 0.0f, endAngle = 0.0f;
    float origin = 0.0f;
    float defaultPosition = 0.0f;
    bool enabled = true, hover = false, pressed = false, focused = false, atDefault = false;
    std::optional<KnobModulation> modulation;
    float varyRange = 0.0f;
    float varyLive = 0.0f;
    std::optional<juce::Colour> arcColour;
    bool bypassed = false;
};

// "twKnobPreviewState": 1 hover, 2 pressed, 3 focused forced for previews; 0 otherwise.
int knobPreviewState(const juce::Slider& slider);

// Size of the knob in design units by role (0 large, 1 medium, 2 small; others as 0).
float knobDesignSize(int role);

KnobState makeKnobState(juce::Slider& slider, float position, float startAngle, float endAngle);

// Every layer of a knob, scaled from a 60-unit design into the square part of `area`.
void paintKnob(juce::Graphics& g, juce::Rectangle<float> area, const KnobState& state, int role);

// The body: contact shadow, rendered image, bevel and rim rings, face shading and hover light.
void paintKnobBody(juce::Graphics& g, juce::Point<float> centre, float unit, bool hover);

// The recess under the value arc: well, drop shadow, rim light and the track from start to end;
// with `varyRing`, also the faint full ring the Vary band lies on.
void paintKnobDialBase(juce::Graphics& g, juce::Point<float> centre, float unit, float startAngle, float endAngle, bool varyRing);

} // namespace tw
