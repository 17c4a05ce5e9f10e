#include "HalcyraEditor.h"

#include "CloudSwell.h"
#include "HalcyraLayout.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/HelpTexts.h"

namespace halcyra
{

namespace
{
CloudSwell::Source cellReader(std::atomic<float>* cell)
{
    return [cell] { return cell != nullptr ? cell->load(std::memory_order_relaxed) : 0.0f; };
}
} // namespace

Editor::Editor(ambient::BaseProcessor& owner, Meters& meters)
    : effect_layout::Editor(owner, makeLayoutDescription(), { { "mod", "Modulation" } }),
      shimmer(owner.getParameterState().getRawParameterValue("shimmer"))
{
    auto tail = std::make_unique<CloudSwell>(meters, cellReader(owner.parameterPointer("decay")),
                                             cellReader(owner.parameterPointer("freeze")));
    tail->paintBehindWith([this, view = tail.get()](juce::Graphics& g) { paintFrameBehind(g, view->getBounds()); },
                          [this] { return getFrameBuilds(); });
    tw::setHelp(*tail, "Decay",
                "La coda reale: livello wet misurato negli ultimi RT60 secondi (0 / -60 dB), cresta chiara = shimmer "
                "reimmesso; la guida tratteggiata e' il decadimento ideale, piatta con Freeze");
    addView("tail", std::move(tail));
    finishConstruction();
}

void Editor::updateDependentControls()
{
    if (auto* interval = findComponent("interval"))
        interval->setEnabled(shimmer != nullptr && shimmer->load(std::memory_order_relaxed) > 0.0f);
}

} // namespace halcyra
