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

halcyra::CloudSwell* findTailView(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* tail = dynamic_cast<halcyra::CloudSwell*>(child))
            return tail;
        if (auto* found = findTailView(*child))
            return found;
    }
    return nullptr;
}

// A playing frame of the tail view as a window repaints it: three new meter points (30 ms of
// audio), the view's advance, and the editor painted only where the view asked, at the scale's
// physical pixels. Points around -18 dB with a shimmer beneath, so the curves keep moving.
void tailViewFrame(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    halcyra::Halcyra processor;
    auto& meters = processor.getMeters();
    juce::Random random(5);
    auto write = [&](int points)
    {
        for (int i = 0; i < points; ++i)
        {
            const auto index = static_cast<size_t>(meters.writeCount.load() % halcyra::Meters::historyLength);
            const auto level = std::pow(10.0f, (-18.0f + 3.0f * (random.nextFloat() - 0.5f)) / 20.0f);
            meters.wetHistory[index] = level;
            meters.shimmerHistory[index] = 0.3f * level;
            meters.writeCount = meters.writeCount.load() + 1;
        }
    };
    write(halcyra::Meters::historyLength);
    std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditor());
    editor->setSize(872, 336);
    auto* tail = findTailView(*editor);
    const auto scale = static_cast<float>(state.range(0)) / 10.0f;
    juce::Image screen(juce::Image::ARGB, juce::roundToInt(872.0f * scale), juce::roundToInt(336.0f * scale), true);
    auto paint = [&](juce::Rectangle<int> area)
    {
        juce::Graphics g(screen);
        g.reduceClipRegion((area.toFloat() * scale).getSmallestIntegerContainer());
        g.addTransform(juce::AffineTransform::scale(scale));
        editor->paintEntireComponent(g, false);
    };
    paint(editor->getLocalBounds()); // fills every cache
    for (auto _ : state)
    {
        write(3);
        tail->advance(0.034);
        for (const auto& area : tail->getLastRepaintArea())
            paint(editor->getLocalArea(tail, area));
        benchmark::DoNotOptimize(screen.getPixelData());
    }
    state.counters["scale"] = scale;
}

BENCHMARK(repaintEditorWarm)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(repaintEditorTailCold)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(tailViewFrame)->Arg(10)->Arg(15)->Arg(25)->Unit(benchmark::kMicrosecond);

} // namespace
