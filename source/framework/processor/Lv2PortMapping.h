// How a parameter appears to an LV2 host as a control port: the port's range and default in the
// parameter's own unit, its unit from the LV2 units ontology, its properties, and the conversion
// between port values and the parameter's normalised value. Our copy of JUCE's LV2 client uses it
// for the plug-in's description and at run time; any thread (it holds no state of its own).
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace ambient
{

struct Lv2ScalePoint
{
    float value;
    juce::String label;
};

class Lv2PortMapping
{
public:
    explicit Lv2PortMapping(const juce::AudioProcessorParameter& parameter);

    // The port value for a normalised parameter value, and back (clamped into the range; a value
    // between two choices goes to the nearer one). Port values are rounded to six significant
    // digits, coarser than a float's travel through the normalised form: a value read back that
    // way (60.0000038 for a default of 60) is the port value the host holds.
    float portValue(float normalised) const;
    float normalised(float portValue) const;
    static float rounded(float value);

    juce::String symbol, name;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    juce::String unit;           // a term of the units ontology ("units:s"), empty for none
    bool toggled = false;        // on or off
    bool enumeration = false;    // one of the scale points, whole numbers
    bool logarithmic = false;    // the knob's travel is skewed towards the low end, which is above 0
    std::vector<Lv2ScalePoint> scalePoints;

private:
    const juce::AudioProcessorParameter& parameter;
    std::vector<float> choiceValues; // the port value of each choice, for an enumeration
};

// Turtle for one control input port at `index`, the body between "[" and "]".
juce::String lv2PortTurtle(const Lv2PortMapping& port, int index);

// ", [ ... ]" for each of the processor's parameters, numbered from `firstIndex`: what follows the
// last of the wrapper's own ports in the plug-in's description.
juce::String lv2ControlPortsTurtle(const juce::AudioProcessor& processor, int firstIndex);

// "lv2:port [ lv2:symbol ... ; pset:value ... ] , ..." with every parameter's current value: a
// preset's port values, so that hosts that carry sounds on ports only load the preset too.
juce::String lv2PresetPortValuesTurtle(const juce::AudioProcessor& processor);

} // namespace ambient
