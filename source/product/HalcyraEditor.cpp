/*
 * Builds the reverb's editor on the layout-driven base, which creates the parameter controls
 * before the tail view is added and the layout finished; each later tick decides again whether the
 * interval control is enabled.
 */
#include "HalcyraEditor.h"

#include "CloudSwell.h"
#include "HalcyraLayout.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/HelpTexts.h"

namespace halcyra
{

const char* const tailHelpName = "Tail";
const char* const tailHelpText = "The real tail: the wet level over the last RT60 seconds (0 to -60 dB), the light crest "
                                 "the shimmer fed back; the dashed guide is the ideal decay, flat with Freeze";

namespace
{
// The reader keeps the bare pointer, so the cell must outlive it; a null cell reads as 0.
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
    // The raw view pointer stays valid after the move below, which only transfers ownership.
    tail->paintBehindWith([this, view = tail.get()](juce::Graphics& g) { paintFrameBehind(g, view->getBounds()); },
                          [this] { return getFrameBuilds(); });
    tw::setHelp(*tail, tailHelpName, tailHelpText);
    addView("tail", std::move(tail));
    finishConstruction();
}

void Editor::updateDependentControls()
{
    // Exactly 0 disables the control and 0.5 enables it; a null shimmer pointer counts as off.
    if (auto* interval = findComponent("interval"))
        interval->setEnabled(shimmer != nullptr && shimmer->load(std::memory_order_relaxed) > 0.0f);
}

} // namespace halcyra
