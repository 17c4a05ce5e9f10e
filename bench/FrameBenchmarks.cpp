// Repainting the editor frame alone (backdrop, wash, outline, header and the reverb layout's
// panels), as every 33 ms repaint of the product editor does: with the frame image warm, and
// with it rebuilt on every paint (what a resize costs once).
#include "framework/editor/EditorBase.h"
#include "kit/layout/LayoutSolver.h"
#include "product/Halcyra.h"
#include "product/HalcyraLayout.h"

#include <benchmark/benchmark.h>

namespace
{

class FrameOnly : public ambient::EditorBase
{
public:
    explicit FrameOnly(ambient::BaseProcessor& owner) : EditorBase(owner)
    {
        initialiseLayout(layout);
    }

    void layoutContent(juce::Rectangle<int>) override {}
    void paintCachedContent(juce::Graphics& g, juce::Rectangle<int>) override
    {
        layout.paint(g, getScale(), {}, getLayoutOrigin());
    }

private:
    tw::layout::Result layout = tw::layout::solveLayout(halcyra::makeLayoutDescription());
};

void paintFrame(benchmark::State& state, bool warm)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    halcyra::Halcyra processor;
    FrameOnly editor(processor);
    const auto scale = static_cast<float>(state.range(0)) / 10.0f;
    editor.setSize(juce::roundToInt(872.0f * scale), juce::roundToInt(336.0f * scale));

    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g(image);
        editor.paint(g); // fills the caches
    }
    for (auto _ : state)
    {
        if (!warm)
            editor.invalidateFrame();
        juce::Graphics g(image);
        editor.paint(g);
        benchmark::DoNotOptimize(image.getPixelData());
    }
    state.counters["scale"] = scale;
}

void paintFrameWarm(benchmark::State& state)
{
    paintFrame(state, true);
}

void paintFrameRebuilt(benchmark::State& state)
{
    paintFrame(state, false);
}

BENCHMARK(paintFrameWarm)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintFrameRebuilt)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
