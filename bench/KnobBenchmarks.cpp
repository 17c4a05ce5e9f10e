// Painting knobs at scale 2, as a resized editor repaints them: one large knob, and a strip of
// fifteen (the product editor's count), with the body image coming from its cache.
#include "framework/editor/AmbientLookAndFeel.h"
#include "kit/PropertyKeys.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int knobPixels = 120; // a 60-unit knob at scale 2

void paintKnobs(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    const auto count = static_cast<int>(state.range(0));

    juce::Component parent;
    parent.setLookAndFeel(&lookAndFeel);
    std::vector<std::unique_ptr<juce::Slider>> knobs;
    for (int i = 0; i < count; ++i)
    {
        auto& knob = *knobs.emplace_back(std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag,
                                                                       juce::Slider::NoTextBox));
        parent.addAndMakeVisible(knob);
        knob.setRange(0.0, 1.0);
        knob.setValue(0.1 + 0.05 * i, juce::dontSendNotification);
        knob.getProperties().set(tw::keys::knobRole, 0);
        knob.getProperties().set(tw::keys::varyRange, i % 3 == 0 ? 0.2 : 0.0);
        knob.setBounds(i * knobPixels / 2, 0, knobPixels / 2, knobPixels / 2);
    }

    juce::Image image(juce::Image::ARGB, count * knobPixels, knobPixels, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        for (auto& knob : knobs)
        {
            const juce::Graphics::ScopedSaveState saved(g);
            g.addTransform(juce::AffineTransform::translation(knob->getPosition().toFloat()));
            knob->paintEntireComponent(g, false);
        }
        benchmark::DoNotOptimize(image.getPixelData());
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Inverted rate: seconds per (count / 1000) knobs, i.e. milliseconds per knob.
    state.counters["ms_per_knob"] = benchmark::Counter(static_cast<double>(count) / 1000.0,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    parent.setLookAndFeel(nullptr);
}
BENCHMARK(paintKnobs)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond);

} // namespace
