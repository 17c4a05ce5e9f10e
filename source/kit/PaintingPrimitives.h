// Painting shared by the editor shell, the layout engine and the product editor: the section
// panel card, tab chips and section titles. All sizes are design units times the scale s.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

// The focus ring of a control the keyboard focused: an amber outline with round ends (a circle
// on a square area), drawn inside the area.
void drawFocusRing(juce::Graphics& g, juce::Rectangle<float> area);

void drawPanelCard(juce::Graphics& g, juce::Rectangle<float> area, float s, bool withShadow);

void drawChip(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, juce::Colour accent, bool active,
              const juce::String& text, const juce::Font& font, float lineWidth);

// Level 1 titles are brighter and never elided; others shrink no further than 9·s, then elide.
void drawSectionTitle(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float s,
                      juce::Justification justification, int level);

} // namespace tw
