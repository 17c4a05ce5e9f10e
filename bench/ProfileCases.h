// The cases whose cost we keep on record, shared by the instruction-counting profile and the
// timing benchmarks: the defaults with "shimmer" at 50 %, and one change from there each.
#pragma once

#include "product/Halcyra.h"

#include <utility>
#include <vector>

struct ProfileCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> values; // plain values
    bool silentInput = false;                           // after half a second of noise
    std::vector<std::pair<const char*, float>> varied {}; // Vary ranges, at the fastest rate
};

inline const std::vector<ProfileCase>& profileCases()
{
    static const std::vector<ProfileCase> all {
        { "defaults", { { "shimmer", 50.0f } } },
        { "freeze", { { "shimmer", 50.0f }, { "freeze", 1.0f } } },
        { "shimmer100", { { "shimmer", 100.0f } } },
        { "size10", { { "shimmer", 50.0f }, { "size", 10.0f } } },
        { "size300", { { "shimmer", 50.0f }, { "size", 300.0f } } },
        { "silence", { { "shimmer", 50.0f } }, true },
        // Settings that never stop gliding: Vary moves them every 1/64 note.
        { "glides", { { "shimmer", 50.0f } }, false,
          { { "size", 0.25f }, { "decay", 0.25f }, { "blur", 0.25f }, { "highcut", 0.25f }, { "mod", 0.25f } } },
    };
    return all;
}

inline const ProfileCase* findProfileCase(const juce::String& name)
{
    for (const auto& c : profileCases())
        if (name == c.name)
            return &c;
    return nullptr;
}

inline void applyProfileCase(halcyra::Halcyra& processor, const ProfileCase& c)
{
    for (const auto& [id, value] : c.values)
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }
    auto& vary = processor.getVaryModulator();
    for (const auto& [id, range] : c.varied)
        vary.setRange(vary.indexOf(id), range);
    if (!c.varied.empty())
        vary.setRateIndex(0);
}

// Plays `blocks` blocks of noise (or silence) through the processor.
inline void playBlocks(halcyra::Halcyra& processor, juce::AudioBuffer<float>& buffer, juce::Random& random, int blocks,
                       bool silent)
{
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample(c, i, silent ? 0.0f : 0.3f * (random.nextFloat() - 0.5f));
        processor.processBlock(buffer, midi);
    }
}
