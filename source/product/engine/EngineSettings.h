// The engine's settings for one block, built from the parameter cells: percentages as 0..1,
// the interval as a pitch ratio. "mix" and "output" are applied by the processor, not the engine.
#pragma once

namespace halcyra
{

struct EngineSettings
{
    float decay = 8.0f;     // seconds
    float flutter = 0.2f;
    float blur = 0.6f;
    float damping = 0.35f;
    float size = 1.0f;
    float predelay = 20.0f; // milliseconds
    float diffusion = 0.8f;
    float mod = 0.3f;
    float shimmer = 0.0f;
    float ratio = 2.0f;
    float highcut = 12000.0f; // Hz
    float lowcut = 60.0f;     // Hz
    bool freeze = false;

    bool operator==(const EngineSettings&) const = default;
};

// The shimmer pitch ratio of an "interval" value: +12, +7, +19, +24 or -12 semitones.
float intervalRatio(float intervalValue);

} // namespace halcyra
