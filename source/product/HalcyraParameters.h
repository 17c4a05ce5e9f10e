// The product's fifteen parameters, in the order hosts list them and Vary indexes them.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace halcyra
{

inline constexpr std::array<const char*, 15> parameterIDs { "decay", "flutter",  "blur",    "damping",  "mix",
                                                            "size",  "predelay", "diffusion", "mod",    "shimmer",
                                                            "interval", "highcut", "lowcut", "freeze", "output" };

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace halcyra
