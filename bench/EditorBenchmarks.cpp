// One full repaint of the open product editor (frame, panels, fifteen controls, the tail view and
// the bars), as its 33 ms refresh does: with every cache warm, and with the tail view's caches
// cold (a new meter point and decay change each time, so its paths and static layer rebuild).
#include "product/CloudSwell.h"
#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"

#include <benchmark/benchmark.h>

namespace
{

void fillMeters(halcyra::Meters& meters)
{
    for (int i = 0; i < halcyra::Meters::historyLength; ++i)
    {
        meters.wetHistory[static_cast<size_t>(i)] = std::pow(10.0f, -0.004f * static_cast<float>(i % 900));
        meters.shimmerHistory[static_cast<size_t>(i)] = 0.3f * std::pow(10.0f, -0.004f * static_cast<float>(i % 900));
    }
    meters.writeCount = halcyra::Meters::historyLength;
}

void repaintEditor(benchmark::State& state, bool tailCold)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    halcyra::Halcyra processor;
    fillMeters(processor.getMeters());
    auto* shimmer = processor.getParameterState().getParameter("shimmer");
    shimmer->setValueNotifyingHost(0.45f);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    const auto scale = static_cast<float>(state.range(0)) / 10.0f;
    editor->setSize(juce::roundToInt(872.0f * scale), juce::roundToInt(336.0f * scale));

    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g(image);
        editor->paintEntireComponent(g, false); // fills every cache
    }
    auto* decay = processor.getParameterState().getParameter("decay");
    float flip = 0.0f;
    for (auto _ : state)
    {
        if (tailCold)
        {
            processor.getMeters().writeCount += 1;
            flip = 1.0f - flip;
            decay->setValueNotifyingHost(0.3f + 0.01f * flip);
        }
        juce::Graphics g(image);
        editor->paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelData());
    }
    state.counters["scale"] = scale;
}

void repaintEditorWarm(benchmark::State& state)
{
    repaintEditor(state, false);
}

void repaintEditorTailCold(benchmark::State& state)
{
    repaintEditor(state, true);
}

BENCHMARK(repaintEditorWarm)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintEditorTailCold)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
