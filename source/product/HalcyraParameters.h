// The product's fifteen parameters in one table, in the order hosts list them and Vary indexes
// them: everything the code needs about a parameter is in its row (ID, name, kind, range,
// default, the centre of its knob's travel, unit, whether Random moves it, and the engine setting
// it feeds and how). The parameter set, the ID list, the engine's cells and settings and the
// Random exclusions are made from it: a new parameter is one row here, a place in the layout
// (HalcyraLayout.cpp), a help sentence (kit/HelpTexts.cpp) and, where it starts a new engine
// setting, that field of EngineSettings.
#pragma once

#include "engine/EngineSettings.h"
#include "framework/processor/ParameterFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <string_view>

namespace halcyra
{

enum class ParameterKind
{
    continuous,
    choice, // the interval: the choices below
    toggle
};

// How a parameter's plain value reaches the engine.
enum class EngineUse
{
    plain,      // as it is, in its unit
    percent,    // divided by 100
    interval,   // the shimmer's pitch ratio of the chosen interval
    switchedOn, // on above 0.5
    outputStage // mix and output: the processor's own smoothed stage after the engine
};

struct ParameterRow
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float start, end, defaultValue;
    float centre; // at normalised 0.5; ambient::noCentre: linear
    const char* unit;
    bool randomised;
    EngineUse use;
    float EngineSettings::*number = nullptr; // plain, percent, interval
    bool EngineSettings::*flag = nullptr;    // switchedOn
};

inline constexpr std::array<const char*, 5> intervalChoices { "+12", "+7", "+19", "+24", "-12" };

inline constexpr float linear = ambient::noCentre;

// clang-format off
inline constexpr std::array<ParameterRow, 15> parameterTable { {
    { "decay",     "Decay",      ParameterKind::continuous, 1, 60, 8,        8,    "s",  true,  EngineUse::plain,   &EngineSettings::decay },
    { "flutter",   "Flutter",    ParameterKind::continuous, 0, 100, 20,      linear, "%", true, EngineUse::percent, &EngineSettings::flutter },
    { "blur",      "Blur",       ParameterKind::continuous, 0, 100, 60,      linear, "%", true, EngineUse::percent, &EngineSettings::blur },
    { "damping",   "Damping",    ParameterKind::continuous, 0, 100, 35,      linear, "%", true, EngineUse::percent, &EngineSettings::damping },
    { "mix",       "Mix",        ParameterKind::continuous, 0, 100, 40,      linear, "%", false, EngineUse::outputStage },
    { "size",      "Size",       ParameterKind::continuous, 10, 300, 100,    linear, "%", true, EngineUse::percent, &EngineSettings::size },
    { "predelay",  "Pre-Delay",  ParameterKind::continuous, 0, 400, 20,      80,   "ms", true,  EngineUse::plain,   &EngineSettings::predelay },
    { "diffusion", "Diffusion",  ParameterKind::continuous, 0, 100, 80,      linear, "%", true, EngineUse::percent, &EngineSettings::diffusion },
    { "mod",       "Modulation", ParameterKind::continuous, 0, 100, 30,      linear, "%", true, EngineUse::percent, &EngineSettings::mod },
    { "shimmer",   "Shimmer",    ParameterKind::continuous, 0, 100, 0,       linear, "%", true, EngineUse::percent, &EngineSettings::shimmer },
    { "interval",  "Interval",   ParameterKind::choice,     0, 4, 0,         linear, "",  true, EngineUse::interval, &EngineSettings::ratio },
    { "highcut",   "High Cut",   ParameterKind::continuous, 1000, 20000, 12000, 5000, "Hz", true, EngineUse::plain, &EngineSettings::highcut },
    { "lowcut",    "Low Cut",    ParameterKind::continuous, 20, 800, 60,     120,  "Hz", true,  EngineUse::plain,   &EngineSettings::lowcut },
    { "freeze",    "Freeze",     ParameterKind::toggle,     0, 1, 0,         linear, "",  false, EngineUse::switchedOn, nullptr, &EngineSettings::freeze },
    { "output",    "Output",     ParameterKind::continuous, -24, 12, 0,      linear, "dB", false, EngineUse::outputStage },
} };
// clang-format on

inline constexpr auto parameterIDs = [] {
    std::array<const char*, parameterTable.size()> ids {};
    for (size_t i = 0; i < parameterTable.size(); ++i)
        ids[i] = parameterTable[i].id;
    return ids;
}();

// The row index of an ID (the parameter's index in the processor); parameterTable.size() for none.
constexpr size_t parameterIndex(std::string_view id)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (id == parameterTable[i].id)
            return i;
    return parameterTable.size();
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace halcyra
