/*
 * Solves the layout once, at construction, and turns its cells into components held in one
 * name-to-component map that placement, lookup and reading order share. Cells named after a
 * parameter get their control in the constructor; a derived class then supplies views for other
 * cells through addView and calls finishConstruction last. From there tick drives dependent
 * controls, Vary sync and animated views, while painting is left to the solved layout. Ownership
 * sits in controls; the map and the knob and view lists hold plain pointers into it.
 */
#include "EffectLayoutEditor.h"

#include "framework/editor/Knob.h"
#include "framework/editor/MixLockButton.h"
#include "framework/editor/ParamButton.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/ChoiceBox.h"
#include "kit/ChoiceButtons.h"
#include "kit/ComponentHints.h"
#include "kit/HelpTexts.h"
#include "kit/PropertyAccess.h"
#include "kit/layout/LayoutSolver.h"

namespace effect_layout
{

namespace
{
// The same role picks the knob's metrics and is stored on its slider, so both must come from here.
// Row kinds other than large and small fall to 1.
int knobRoleFor(const tw::layout::LayoutCell& cell)
{
    if (cell.rowKind == tw::layout::RowKind::largeKnobs)
        return 0;
    return cell.rowKind == tw::layout::RowKind::smallKnobs ? 2 : 1;
}
} // namespace

Editor::Editor(ambient::BaseProcessor& owner, tw::layout::LayoutDescription description, const DisplayNames& names)
    : EditorBase(owner), layout(tw::layout::solveLayout(std::move(description)))
{
    auto& state = owner.getParameterState();
    for (const auto& cell : layout.cells)
    {
        auto* parameter = state.getParameter(cell.name);
        // A cell that names no parameter is left for addView, and a repeated name keeps its first
        // control.
        if (parameter == nullptr || namedComponents.count(cell.name) != 0)
            continue;
        addParameterControl(cell, *parameter, names);
    }
}

Editor::~Editor()
{
    // The attachments refer to combo boxes that controls owns, so they must go first. Member order
    // alone would destroy the boxes before them.
    namedComponents.clear();
    comboAttachments.clear();
    controls.clear();
}

void Editor::addParameterControl(const tw::layout::LayoutCell& cell, juce::RangedAudioParameter& parameter,
                                 const DisplayNames& names)
{
    const auto id = parameter.getParameterID();
    const auto custom = names.find(id);
    // A custom name reaches only switches and knobs; choice controls don't take it, and the help
    // title below keeps the parameter's own name.
    const auto name = custom != names.end() ? custom->second : parameter.getName(32);

    std::unique_ptr<juce::Component> control;
    bool isKnob = false;
    if (dynamic_cast<juce::AudioParameterBool*>(&parameter) != nullptr)
    {
        control = std::make_unique<ambient::ParamButton>(baseProcessor, id, name);
    }
    else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&parameter))
    {
        control = makeChoice(cell, *choice);
    }
    else
    {
        const auto role = knobRoleFor(cell);
        auto knob = std::make_unique<ambient::Knob>(baseProcessor, id, name);
        knob->setCellMetrics(ambient::knobMetrics(role), cell.w);
        tw::setProperty(knob->getSlider(), tw::keys::knobRole, role);
        knob->getLabel().setVisible(false);
        if (id == ambient::SoundSession::lockedParameter)
            knob->setCornerButton(std::make_unique<ambient::MixLockButton>(baseProcessor));
        knob->resized();
        // Knobs that hand over their sync depend on tick to call syncVary.
        if (knob->handOverVarySync())
            syncedKnobs.push_back(knob.get());
        control = std::move(knob);
        isKnob = true;
    }

    tw::setLayoutIdentity(*control, id, {});
    auto help = tw::lookupHelpText(baseProcessor.getProductKey(), id);
    // The drag hint appears only on knobs whose parameter the Vary modulator knows.
    if (isKnob && baseProcessor.getVaryModulator().indexOf(id) >= 0)
        help += " (Alt+drag: random range)";
    tw::setHelp(*control, parameter.getName(64), help);

    namedComponents[id] = control.get();
    addAndMakeVisible(*control);
    controls.push_back(std::move(control));
}

std::unique_ptr<juce::Component> Editor::makeChoice(const tw::layout::LayoutCell& cell, juce::AudioParameterChoice& choice)
{
    // Five choices still make a strip unless the cell asks for a box; six always make a box.
    if (choice.choices.size() > 5 || cell.control == tw::layout::ControlKind::comboBox)
    {
        auto box = std::make_unique<tw::ChoiceBox>(choice.getParameterID());
        box->setMouseClickGrabsKeyboardFocus(false);
        // Item IDs start at 1 because JUCE reserves 0 for no selection. The items must be in
        // before the attachment is made, since it selects the current value at once.
        box->addItemList(choice.choices, 1);
        tw::setProperty(*box, tw::keys::boxed, true);
        box->setJustificationType(juce::Justification::centred);
        comboAttachments.push_back(std::make_unique<juce::ComboBoxParameterAttachment>(choice, *box));
        return box;
    }
    auto strip = std::make_unique<tw::ChoiceButtons>(choice.choices, false);
    strip->attach(choice, {});
    // Capturing this is sound because the editor owns the strip through controls. Each edit runs
    // inside performUndoable.
    strip->runEdits = [this](const std::function<void()>& edit) { baseProcessor.performUndoable(edit); };
    return strip;
}

void Editor::addView(const juce::String& name, std::unique_ptr<juce::Component> view)
{
    // An animated view gives up its own refreshes here and moves only when tick advances it.
    if (auto* animated = dynamic_cast<tw::AnimatedComponent*>(view.get()))
    {
        animated->takeRefreshesFromOwner();
        animatedViews.push_back(animated);
    }
    namedComponents[name] = view.get();
    addAndMakeVisible(*view);
    controls.push_back(std::move(view));
}

void Editor::finishConstruction()
{
    initialiseLayout(layout);
    // Called here and not in the base constructor, where the virtual call would not reach the
    // derived class's rules.
    updateDependentControls();
}

juce::Component* Editor::findComponent(const juce::String& name) const
{
    const auto found = namedComponents.find(name);
    return found != namedComponents.end() ? found->second : nullptr;
}

void Editor::layoutContent(juce::Rectangle<int>)
{
    const auto s = getScale();
    const auto origin = getLayoutOrigin();
    for (auto& [name, component] : namedComponents)
        layout.placeComponent(*component, name, s, origin);
}

void Editor::paintCachedContent(juce::Graphics& g, juce::Rectangle<int>)
{
    layout.paint(g, getScale(), pageActive, getLayoutOrigin());
}

std::vector<juce::Component*> Editor::contentReadingOrder()
{
    std::vector<juce::Component*> order;
    const auto& dice = getSectionDice().getDice();
    for (const auto& section : layout.sections)
    {
        // Cells without a component are skipped below, so the order holds no null entries.
        for (const auto& [cellName, button] : dice)
            if (cellName == section.diceCell)
                order.push_back(button.get());
        for (const auto& cellName : section.cellNames)
        {
            auto* component = findComponent(cellName);
            if (auto* knob = dynamic_cast<ambient::Knob*>(component))
            {
                order.push_back(&knob->getSlider());
                if (auto* corner = knob->getCornerButton())
                    order.push_back(corner);
            }
            else if (component != nullptr)
                order.push_back(component);
        }
    }
    return order;
}

void Editor::updateDependentControls() {}

// Every control repaints itself when what it shows changes (values, Vary ranges and drift,
// toggles, enablement, new meter windows): the tick itself only updates dependent controls and
// syncs the knobs, so an idle editor paints nothing.
void Editor::tick(double elapsed)
{
    updateDependentControls();
    // The knobs' Vary sync at every other tick, all at once.
    if (++ticks % juce::roundToInt(ambient::Knob::syncIntervalMs * 0.001 / tickSeconds) == 0)
        for (auto* knob : syncedKnobs)
            knob->syncVary();
    // Views receive the elapsed time, so a late tick moves them further, whereas the knob sync
    // above counts ticks.
    for (auto* view : animatedViews)
        view->advance(elapsed);
}

} // namespace effect_layout
