// Help on controls: the two properties any part of an editor can attach, the per-product help
// sentences of parameters, and the generic sentences the help bar finds by keyword in a name.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// Marks the component as carrying help: "twHelpName" and "twHelpText" (which may be empty); the
// same name and sentence become its accessible title and description.
void setHelp(juce::Component& component, const juce::String& name, const juce::String& text);

// The help sentence of a product's parameter: an exact ID, else the longest known key (at least
// two characters) the ID ends with. Empty when the product or the ID is unknown.
juce::String lookupHelpText(const juce::String& productKey, const juce::String& parameterID);

// The sentence of the first keyword that occurs in the lower-cased name; empty when none does.
juce::String keywordHelpText(const juce::String& name);

} // namespace tw
