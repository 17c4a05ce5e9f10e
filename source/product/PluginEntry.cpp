// The VST3 client's entry point: one Halcyra per plug-in instance, owned by the client.
#include "Halcyra.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new halcyra::Halcyra();
}
