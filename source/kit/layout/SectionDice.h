// One dice button per layout section that shows parameters: a click randomises only the
// parameters shown in that section. The controls are found through their layout identity
// ("twParameterID", "twParameterIDs", "twLayoutCell"), afresh on every click, so hidden controls
// drop out and controls made later join in. Message thread.
#pragma once

#include "../IconButton.h"
#include "LayoutResult.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tw
{

class SectionDice
{
public:
    using Filter = std::function<bool(const juce::String& parameterID)>;
    using Randomize = std::function<void(const juce::String& sectionID, const juce::StringArray& parameterIDs)>;
    // Section ID -> (help text, action): a section with an override always gets a dice, which runs
    // the action and nothing else.
    using Overrides = std::map<juce::String, std::pair<juce::String, std::function<void()>>>;

    // (Re)builds the dice of every section that has a dice cell and shows at least one parameter
    // passing `filter` (or has an override), as children of `editor` on top of the others.
    void attach(juce::Component& editor, const layout::Result& layout, Filter filter, Randomize onRandomize,
                Overrides overrides, const juce::String& helpText);

    // The parameter IDs shown in a section, depth-first through the editor's descendants, each once.
    juce::StringArray collect(const juce::String& sectionID, bool visibleOnly) const;

    // (dice cell name, button), in section order: the editor places each button on its cell.
    const std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>>& getDice() const { return dice; }

private:
    void collectFrom(const juce::Component& parent, const juce::StringArray& cells, bool visibleOnly,
                     juce::StringArray& result) const;

    juce::Component* editor = nullptr;
    const layout::Result* layout = nullptr;
    Filter parameterFilter;
    Randomize onRandomize;
    std::vector<std::pair<juce::String, std::unique_ptr<IconButton>>> dice;
};

} // namespace tw
