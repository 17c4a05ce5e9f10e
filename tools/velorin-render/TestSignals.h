// The built-in input signals of velorin-render.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace velorin_render
{

// "impulse" (one full-scale sample), "noise" (a 0.5 s burst at -6 dBFS, seeded) or "sine[:Hz]"
// (2 s at -6 dBFS, 440 Hz by default), followed by `tailSeconds` of silence. A negative length
// takes the signal's own default. Nothing for an unknown kind.
std::optional<juce::AudioBuffer<float>> makeTestSignal(const juce::String& kind, double sampleRate,
                                                       double lengthSeconds, double tailSeconds);

} // namespace velorin_render
