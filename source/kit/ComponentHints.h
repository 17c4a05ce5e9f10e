// Small kit helpers that read or write component hints: whether a control sits on dark,
// label text in display case, the section accents, line widths and layout identities.
// Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// A control sits on dark when the nearest "twOnDark" on the way up says so, or when it lies
// entirely (one pixel of tolerance) within an ancestor's dark band ("twDarkTop").
bool isOnDark(const juce::Component& component);

// "LFO RATE" -> "LFO Rate", "PRE-DELAY" -> "Pre-delay"; text that is not all capitals stays.
juce::String toDisplayCase(const juce::String& text);

// The six section accents; any index wraps, negative ones too.
juce::Colour sectionAccentColour(int index);

// max(floor(w), one physical pixel): a line never thinner than a pixel of the screen.
float hairlineWidth(juce::Graphics& g, float width);

// Marks a control as the view of one parameter in a layout cell (the cell name defaults to the ID).
void setLayoutIdentity(juce::Component& component, const juce::String& parameterID, const juce::String& cellName);

} // namespace tw
