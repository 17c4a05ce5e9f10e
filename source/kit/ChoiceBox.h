// A combo box that screen readers read by its name: JUCE 7.0.5's own combo box reads its current
// text as its title ("Vary 1/1, Vary 1/1"); this one reads the title its owner gave it (the help
// name, "Vary rate") with the current text as the value. Behaves as juce::ComboBox otherwise.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

class ChoiceBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

} // namespace tw
