// The layout engine: solving the reverb panel (once per editor) and placing its sixteen views
// (every resize).
#include "kit/layout/LayoutSolver.h"
#include "product/HalcyraLayout.h"

#include <benchmark/benchmark.h>

namespace
{

void solveReverbPanel(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The description is built inside the loop, so its cost is part of the measured time.
        auto result = tw::layout::solveLayout(halcyra::makeLayoutDescription());
        benchmark::DoNotOptimize(result.cells.data());
    }
}
BENCHMARK(solveReverbPanel)->Unit(benchmark::kMicrosecond);

void placeReverbPanel(benchmark::State& state)
{
    // Declared before the views, so JUCE is up before the first component exists and goes down
    // after the last is destroyed.
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto result = tw::layout::solveLayout(halcyra::makeLayoutDescription());
    juce::StringArray names;
    // Cells with a '$' in their name get no view. The rest share one index between names and
    // views.
    for (const auto& cell : result.cells)
        if (!cell.name.containsChar('$'))
            names.add(cell.name);
    std::vector<std::unique_ptr<juce::Component>> views;
    for (int i = 0; i < names.size(); ++i)
        views.push_back(std::make_unique<juce::Component>());

    auto scale = 1.0f;
    for (auto _ : state)
    {
        // From 0.6 the scale climbs to about 2.407 and then starts again, so successive iterations
        // never place at the same scale.
        scale = scale > 2.4f ? 0.6f : scale + 0.013f; // a corner-drag through the size range
        for (int i = 0; i < names.size(); ++i)
            result.placeComponent(*views[static_cast<size_t>(i)], names[i], scale);
    }
    state.counters["views"] = static_cast<double>(names.size());
}
BENCHMARK(placeReverbPanel)->Unit(benchmark::kMicrosecond);

} // namespace
