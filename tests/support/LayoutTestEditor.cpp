/*
 * Builds an editor straight from a solved layout. The constructor makes one component per cell
 * name and keeps it in a map under that name; layoutContent later uses the same names to place the
 * components, and paintCachedContent draws the panels beneath them. Placement and painting share
 * one scale and origin, which keeps controls and panels aligned.
 */
#include "LayoutTestEditor.h"

#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "framework/editor/ParamChoice.h"
#include "framework/processor/BaseProcessor.h"
#include "kit/ComponentHints.h"
#include "kit/layout/LayoutSolver.h"
#include "product/HalcyraLayout.h"

namespace test
{

namespace
{
// Dice cells are known only by the name a section gives them, so every section is searched.
bool isDiceCell(const tw::layout::Result& layout, const juce::String& name)
{
    for (const auto& section : layout.sections)
        if (section.diceCell == name)
            return true;
    return false;
}

// The cell name doubles as the parameter ID; getParameter returns null for an unknown ID, which
// selects the plain component. Choice and bool are tested first because Knob is the fallback for
// whatever is left, such as float and int parameters.
std::unique_ptr<juce::Component> makeCellComponent(ambient::BaseProcessor& processor, const juce::String& name)
{
    auto* parameter = processor.getParameterState().getParameter(name);
    std::unique_ptr<juce::Component> component;
    if (parameter == nullptr)
        component = std::make_unique<juce::Component>(name);
    else if (dynamic_cast<juce::AudioParameterChoice*>(parameter) != nullptr)
        component = std::make_unique<ambient::ParamChoice>(processor, name);
    else if (dynamic_cast<juce::AudioParameterBool*>(parameter) != nullptr)
        component = std::make_unique<ambient::ParamButton>(processor, name, parameter->getName(32));
    else
        component = std::make_unique<ambient::Knob>(processor, name, parameter->getName(32));
    if (parameter != nullptr)
        tw::setLayoutIdentity(*component, name, name);
    return component;
}
} // namespace

LayoutTestEditor::LayoutTestEditor(ambient::BaseProcessor& owner, tw::layout::Result solved)
    : EditorBase(owner), layout(std::move(solved))
{
    for (const auto& cell : layout.cells)
    {
        // Dice cells get no component here, so cellComponent returns null for them. When a name
        // occurs twice, the first component stays and no second is made.
        if (isDiceCell(layout, cell.name) || cells.count(cell.name) != 0)
            continue;
        auto component = makeCellComponent(owner, cell.name);
        addAndMakeVisible(*component);
        cells[cell.name] = std::move(component);
    }
    // Called last, when the map already holds the components that layoutContent places.
    initialiseLayout(layout);
}

LayoutTestEditor::~LayoutTestEditor()
{
    // Destroys the controls while the layout and the EditorBase part still exist.
    cells.clear();
}

juce::Component* LayoutTestEditor::cellComponent(const juce::String& cellName)
{
    const auto found = cells.find(cellName);
    return found != cells.end() ? found->second.get() : nullptr;
}

void LayoutTestEditor::layoutContent(juce::Rectangle<int>)
{
    for (auto& [name, component] : cells)
        layout.placeComponent(*component, name, getScale(), getLayoutOrigin());
}

void LayoutTestEditor::paintCachedContent(juce::Graphics& g, juce::Rectangle<int>)
{
    layout.paint(g, getScale(), {}, getLayoutOrigin());
}

tw::layout::Result reverbLayout()
{
    return tw::layout::solveLayout(halcyra::makeLayoutDescription());
}

// Sets the size alone; the other members of the result keep their defaults.
tw::layout::Result plainLayout(int width, int height)
{
    tw::layout::Result result;
    result.width = width;
    result.height = height;
    return result;
}

} // namespace test
