/*
 * Turns a slider's values, its mouse and focus state and its named properties into the plain
 * KnobState that one paint uses. makeKnobState does the gathering: positions go through a finite
 * check and a clamp so they end within 0..1, and float properties go through finiteProperty so
 * that a NaN or infinity ends as the fallback. The result is a snapshot returned by value, so
 * later changes to the slider need a new call.
 */
#include "KnobState.h"

#include "KeyboardFocus.h"
#include "Palette.h"
#include "PropertyAccess.h"

namespace tw
{

namespace
{
// A property as a finite float, or the fallback when it is absent or not a finite number.
float finiteProperty(const juce::NamedValueSet& properties, PropertyKey<double> key, float fallback)
{
    const auto value = static_cast<float>(getProperty(properties, key, fallback));
    return std::isfinite(value) ? value : fallback;
}

float proportionOf(juce::Slider& slider, double value)
{
    const auto proportion = static_cast<float>(slider.valueToProportionOfLength(value));
    return std::isfinite(proportion) ? juce::jlimit(0.0f, 1.0f, proportion) : 0.0f;
}
} // namespace

int knobPreviewState(const juce::Slider& slider)
{
    return getProperty(slider, keys::knobPreviewState, 0);
}

float knobDesignSize(int role)
{
    switch (role)
    {
        case 1: return 46.0f;
        case 2: return 34.0f;
        default: return 60.0f;
    }
}

KnobState makeKnobState(juce::Slider& slider, float position, float startAngle, float endAngle)
{
    const auto& properties = slider.getProperties();
    const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();
    const auto preview = knobPreviewState(slider);

    KnobState state;
    state.position = std::isfinite(position) ? juce::jlimit(0.0f, 1.0f, position) : 0.0f;
    state.startAngle = startAngle;
    state.endAngle = endAngle;

    const auto bipolar = getProperty(properties, keys::bipolar, minimum < 0.0 && 0.0 < maximum);
    // The property can mark a range without zero as bipolar, so zero is clamped first: for 20..100
    // it becomes 20, and the origin 0.
    state.origin = bipolar ? proportionOf(slider, juce::jlimit(minimum, maximum, 0.0)) : 0.0f;

    const auto defaultValue = slider.getDoubleClickReturnValue();
    state.defaultPosition = proportionOf(slider, juce::jlimit(minimum, maximum, defaultValue));

    state.enabled = slider.isEnabled();
    state.pressed = state.enabled && (slider.isMouseButtonDown() || preview == 2);
    // Pressed implies hover, and a disabled slider has neither, even with a preview state set.
    state.hover = state.enabled && (state.pressed || preview == 1 || slider.isMouseOver(true));
    state.focused = showsKeyboardFocus(slider, true) || preview == 3;
    const auto interval = slider.getInterval();
    // The tolerance is 0.1 % of the range plus half an interval: for 0..100 in steps of 1 it is
    // 0.6, so 50.5 counts as a default of 50 and 51 does not.
    state.atDefault = (maximum - minimum) * 0.001 + interval * 0.5 > std::abs(slider.getValue() - defaultValue);

    if (hasProperty(properties, keys::modDepth))
    {
        // The presence of the depth property switches modulation on, even at depth 0; without it
        // the value, colour and readable properties are ignored.
        KnobModulation modulation;
        modulation.depth = finiteProperty(properties, keys::modDepth, 0.0f);
        modulation.value = finiteProperty(properties, keys::modValue, 0.0f);
        modulation.colour = juce::Colour(
            static_cast<juce::uint32>(getProperty(properties, keys::modColour, static_cast<int>(palette::varyGreen))));
        modulation.readable = getProperty(properties, keys::readableModulation, false);
        state.modulation = modulation;
    }

    state.varyRange = finiteProperty(properties, keys::varyRange, 0.0f);
    state.varyLive = finiteProperty(properties, keys::varyLive, 0.0f);
    if (hasProperty(properties, keys::arcColour))
        state.arcColour = juce::Colour(static_cast<juce::uint32>(getProperty(properties, keys::arcColour)));
    state.bypassed = getProperty(properties, keys::bypassed, false);
    return state;
}

} // namespace tw
