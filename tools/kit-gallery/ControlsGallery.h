// The kit gallery's second half: knobs by role and state, the Vary band, bipolar and modulated
// knobs, both knob arrangements, every icon, a choice strip and parameter buttons.
#pragma once

#include "framework/editor/AmbientLookAndFeel.h"

namespace gallery
{

constexpr int controlsTop = 480, controlsHeight = 420;

// Draws into the gallery at scale 1 coordinates, from y = controlsTop down.
void drawControls(juce::Graphics& g, ambient::LookAndFeel& lookAndFeel);

} // namespace gallery
