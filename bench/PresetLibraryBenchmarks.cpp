// The preset bar with a large user library (Linux: the documents folder of a temporary home with
// `range(0)` presets in ten categories): what opening the bar costs the message thread, what the
// scan costs its own thread, and what building the menu from a scan costs.
#include "framework/editor/PresetBar.h"
#include "product/Halcyra.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

// A temporary home holding `count` presets, for as long as the object lives.
class LargeLibrary
{
public:
    explicit LargeLibrary(int count)
        : home(juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("velorin-bench-home", ""))
        , previousHome(juce::SystemStats::getEnvironmentVariable("HOME", {}))
    {
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        const auto folder = ambient::UserPresetLibrary(processor).getUserPresetFolder();
        for (int i = 0; i < count; ++i)
        {
            const auto category = folder.getChildFile("Bank " + juce::String(i % 10));
            category.createDirectory();
            category.getChildFile("Preset " + juce::String(i) + ".twpreset").create();
        }
    }

    ~LargeLibrary()
    {
        setenv("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    halcyra::Halcyra processor;

private:
    juce::File home;
    juce::String previousHome;
};

void presetBarOpens(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LargeLibrary library(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        ambient::PresetBar bar(library.processor);
        benchmark::DoNotOptimize(&bar);
    }
}

void presetScan(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LargeLibrary library(static_cast<int>(state.range(0)));
    const ambient::UserPresetLibrary presets(library.processor);
    for (auto _ : state)
        benchmark::DoNotOptimize(presets.scanUserPresets().size());
}

void presetMenu(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    LargeLibrary library(static_cast<int>(state.range(0)));
    ambient::PresetBar bar(library.processor);
    const auto list = ambient::UserPresetLibrary(library.processor).buildPresetList();
    for (auto _ : state)
        benchmark::DoNotOptimize(bar.buildMenu(list).getNumItems());
}

BENCHMARK(presetBarOpens)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(presetScan)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(presetMenu)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace
