/*
 * Turns solved cells in design units into pixel bounds for components. The cell is looked up by
 * name, its edges are scaled and rounded, and the rectangle is moved by the origin and converted
 * from editor to parent coordinates. A slider whose cell lies in a page also gets that page's
 * accent colour as a property.
 */
#include "LayoutResult.h"

#include "LayoutNumbers.h"
#include "kit/ComponentHints.h"
#include "kit/PropertyAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tw::layout
{

namespace
{
int scaledEdge(float designUnits, float scale)
{
    return detail::toIntSaturated(detail::roundHalfEven(designUnits * scale));
}

juce::Rectangle<int> scaledBounds(const LayoutCell& cell, float scale)
{
    // Sizes follow from the rounded edges: at scale 1.5, cells 5 wide at x 0 and 5 span 0 to 8 and
    // 8 to 15, where rounding 7.5 as a size would make both 8.
    const auto left = scaledEdge(cell.x, scale), top = scaledEdge(cell.y, scale);
    const auto right = scaledEdge(cell.x + cell.w, scale), bottom = scaledEdge(cell.y + cell.h, scale);
    return { left, top, right - left, bottom - top };
}

juce::Slider* firstSlider(juce::Component& component)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&component))
        return slider;
    // Only direct children are searched; a slider nested deeper is not found.
    for (auto* child : component.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*>(child))
            return slider;
    return nullptr;
}

// A slider inside a page takes the page's accent for its value arc.
void colourArcForPage(juce::Component& component, const std::vector<LayoutCell>& cells, const juce::String& name)
{
    for (const auto& cell : cells)
    {
        if (cell.name != name || cell.page < 0)
            continue;
        if (auto* slider = firstSlider(component))
            setProperty(*slider, keys::arcColour, static_cast<int>(sectionAccentColour(cell.page).getARGB()));
        return;
    }
}
} // namespace

const LayoutCell* Result::findCell(const juce::String& name) const
{
    for (const auto& cell : cells)
        if (cell.name == name)
            return &cell;
    return nullptr;
}

void Result::placeComponent(juce::Component& component, const juce::String& cellName, float scale,
                            juce::Point<int> origin) const
{
    const auto* cell = findCell(cellName);
    if (cell == nullptr)
    {
        component.setBounds({});
        return;
    }

    colourArcForPage(component, cells, cellName);

    auto bounds = scaledBounds(*cell, scale) + origin;
    auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>();
    auto* parent = component.getParentComponent();
    // The bounds are in editor coordinates, so the component must already be in its parent when
    // this runs.
    if (editor != nullptr && parent != editor)
        bounds = parent->getLocalArea(editor, bounds);
    component.setBounds(bounds);
}

} // namespace tw::layout
