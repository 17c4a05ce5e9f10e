/*
 * Declares each parameter's ID, name, range, default and unit. The processor's constructor passes
 * the result to its base, and fetchCells later looks the values up by the same IDs.
 */
#include "HalcyraParameters.h"

#include "framework/processor/ParameterFactory.h"

namespace halcyra
{

namespace
{
constexpr float linear = ambient::noCentre;
}

// The sequence repeats the parameterIDs array, so an insertion or a move has to be made in both
// places.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    using ambient::addFloat;

    addFloat(layout, "decay", "Decay", 1.0f, 60.0f, 8.0f, "s", 8.0f);
    addFloat(layout, "flutter", "Flutter", 0.0f, 100.0f, 20.0f, "%", linear);
    addFloat(layout, "blur", "Blur", 0.0f, 100.0f, 60.0f, "%", linear);
    addFloat(layout, "damping", "Damping", 0.0f, 100.0f, 35.0f, "%", linear);
    addFloat(layout, "mix", "Mix", 0.0f, 100.0f, 40.0f, "%", linear);
    // currentSettings scales this range to 0.1 to 3, the same limits to which the engine clamps
    // the size.
    addFloat(layout, "size", "Size", 10.0f, 300.0f, 100.0f, "%", linear);
    addFloat(layout, "predelay", "Pre-Delay", 0.0f, 400.0f, 20.0f, "ms", 80.0f);
    addFloat(layout, "diffusion", "Diffusion", 0.0f, 100.0f, 80.0f, "%", linear);
    addFloat(layout, "mod", "Modulation", 0.0f, 100.0f, 30.0f, "%", linear);
    addFloat(layout, "shimmer", "Shimmer", 0.0f, 100.0f, 0.0f, "%", linear);
    // The value is an index into this list, with 0 ("+12") as the default. Presets store the index
    // too, so reordering the list changes their sound.
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID("interval", 1), "Interval",
                                                            juce::StringArray { "+12", "+7", "+19", "+24", "-12" }, 0));
    addFloat(layout, "highcut", "High Cut", 1000.0f, 20000.0f, 12000.0f, "Hz", 5000.0f);
    addFloat(layout, "lowcut", "Low Cut", 20.0f, 800.0f, 60.0f, "Hz", 120.0f);
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID("freeze", 1), "Freeze", false));
    addFloat(layout, "output", "Output", -24.0f, 12.0f, 0.0f, "dB", linear);

    return layout;
}

} // namespace halcyra
