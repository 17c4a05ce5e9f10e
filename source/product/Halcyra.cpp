#include "Halcyra.h"

#include "HalcyraParameters.h"
#include "HalcyraPresets.h"

namespace halcyra
{

Halcyra::Halcyra()
    : ambient::BaseProcessor(createParameterLayout(), "ambient cloud reverb", 0xffb285f5, createFactoryPresets(), 90.0)
    , cells(fetchCells())
{
    addRandomExclusions({ "output", "mix", "freeze" });
}

Halcyra::Cells Halcyra::fetchCells()
{
    return { parameterPointer("decay"),   parameterPointer("flutter"),   parameterPointer("blur"),
             parameterPointer("damping"), parameterPointer("mix"),       parameterPointer("size"),
             parameterPointer("predelay"), parameterPointer("diffusion"), parameterPointer("mod"),
             parameterPointer("shimmer"), parameterPointer("interval"),  parameterPointer("highcut"),
             parameterPointer("lowcut"),  parameterPointer("freeze"),    parameterPointer("output") };
}

void Halcyra::prepareToPlay(double, int) {}

void Halcyra::reset() {}

void Halcyra::processAudio(juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // Until the cloud engine is in, the audio passes through unchanged.
}

} // namespace halcyra
