// The picture of a decay analysis: the energy decay curves of every band with their fitted T30
// slopes above, a spectrogram of the wet output below, with axes, units and the sound's name, in
// the colours and fonts of the editor's tail view.
#pragma once

#include "DecayAnalysis.h"

#include <juce_graphics/juce_graphics.h>

namespace velorin_render
{

// `channels`: the rendered output; `title`: what was rendered (the program or preset name).
juce::Image plotDecay(const DecayReport& report, const std::vector<std::vector<float>>& channels, const juce::String& title);

} // namespace velorin_render
