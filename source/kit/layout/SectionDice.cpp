/*
 * Builds one dice button per eligible layout section and works out which parameters it acts on.
 * attach stores the editor, the solved layout and the callbacks, then asks collect which sections
 * get a button. A click in a section without an override runs collect again, now for visible
 * controls only, and hands the IDs to the callback. Only pointers to the editor and the layout are
 * kept, so both must outlive their use here.
 */
#include "SectionDice.h"

#include "../HelpTexts.h"
#include "../PropertyAccess.h"

namespace tw
{

namespace
{
// The parameter IDs a component carries: its "twParameterID", then its "twParameterIDs".
juce::StringArray parameterIDsOf(const juce::Component& component)
{
    const auto& properties = component.getProperties();
    juce::StringArray ids;
    if (hasProperty(properties, keys::parameterID))
        ids.add(getProperty(properties, keys::parameterID));
    ids.addArray(getProperty(properties, keys::parameterIDs));
    return ids;
}
} // namespace

void SectionDice::attach(juce::Component& editorComponent, const layout::Result& solved, Filter filter,
                         Randomize randomize, Overrides overrides, const juce::String& helpText)
{
    editor = &editorComponent;
    layout = &solved;
    parameterFilter = std::move(filter);
    onRandomize = std::move(randomize);
    // Destroying a JUCE component takes it off its parent, so a repeated attach leaves no old dice
    // behind.
    dice.clear();

    for (const auto& section : solved.sections)
    {
        if (section.diceCell.isEmpty())
            continue;

        const auto override = overrides.find(section.id);
        const auto hasOverride = override != overrides.end();
        // Hidden controls count here: a section whose controls are all hidden right now still gets
        // its dice, and a click does nothing until one of them shows.
        if (!hasOverride && collect(section.id, false).isEmpty())
            continue;

        auto button = std::make_unique<IconButton>(section.diceCell, IconKind::dice);
        setHelp(*button, "Random " + section.title, hasOverride ? override->second.first : helpText);
        if (hasOverride)
        {
            button->onClick = override->second.second;
        }
        else
        {
            button->onClick = [this, id = section.id] {
                const auto ids = collect(id, true);
                if (onRandomize && !ids.isEmpty())
                    onRandomize(id, ids);
            };
        }
        button->setVisible(true);
        editorComponent.addChildComponent(*button);
        dice.emplace_back(section.diceCell, std::move(button));
    }
}

juce::StringArray SectionDice::collect(const juce::String& sectionID, bool visibleOnly) const
{
    if (editor == nullptr || layout == nullptr)
        return {};

    // With several sections of the same ID, the last one counts.
    const layout::LayoutSection* section = nullptr;
    for (const auto& candidate : layout->sections)
        if (candidate.id == sectionID)
            section = &candidate;
    if (section == nullptr)
        return {};

    juce::StringArray result;
    collectFrom(*editor, section->cellNames, visibleOnly, result);
    return result;
}

void SectionDice::collectFrom(const juce::Component& parent, const juce::StringArray& cells, bool visibleOnly,
                              juce::StringArray& result) const
{
    for (const auto* child : parent.getChildren())
    {
        // Skipping a hidden child skips its whole subtree, even descendants that are themselves
        // flagged visible.
        if (visibleOnly && !child->isVisible())
            continue;

        const auto ids = parameterIDsOf(*child);
        if (!ids.isEmpty())
        {
            const auto& properties = child->getProperties();
            // A component without a layout cell goes by its first ID. One match brings in all its
            // IDs that pass the filter: with IDs a and b and no cell, a section listing a yields
            // both.
            const auto cell = getProperty(properties, keys::layoutCell, ids[0]);
            if (cells.contains(cell))
                for (const auto& id : ids)
                    if ((!parameterFilter || parameterFilter(id)) && !result.contains(id))
                        result.add(id);
        }
        collectFrom(*child, cells, visibleOnly, result);
    }
}

} // namespace tw
