// A combo box that screen readers read by its name: JUCE 7.0.5's own combo box reads its current
// text as its title ("Vary 1/1, Vary 1/1"); this one reads the title its owner gave it (the help
// name, "Vary rate") with the current text as the value. Its list can drop a prefix every item
// shares (the box reads "Vary 1/1", the list "1/1") and spread over columns, so a long list fits
// beside the editor instead of running far below it. Behaves as juce::ComboBox otherwise.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

class ChoiceBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The list's shape: a prefix its items lose there, and at least this many columns.
    void setListShape(const juce::String& prefixToDrop, int columns);
    // The list as it opens: the items (their texts without the prefix), the current one ticked.
    juce::PopupMenu makeList() const;
    void showPopup() override;

private:
    juce::String listPrefix;
    int listColumns = 1;
};

} // namespace tw
