// A row of joined text buttons for a choice parameter, one per choice, working as a radio group:
// a click writes the choice as one complete gesture, and automation, presets and undo reach the
// buttons through the attachment. The product editor uses it for choices with few entries.
// The keyboard focuses the group as one control: the arrow keys (and Home, End) move the choice,
// each move one edit; screen readers see a group with the chosen text as its value.
#pragma once

#include "KeyboardFocus.h"
#include "layout/ParameterView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace tw
{

class ChoiceButtons : public juce::Component, public layout::ParameterView
{
public:
    ChoiceButtons(const juce::StringArray& names, bool independent);

    // Binds the group to the parameter (replacing an earlier binding) and shows its choice at once.
    void attach(juce::RangedAudioParameter& parameter, const juce::String& cellName);

    // Turns button `index` on and every other off, without notification; an index outside the
    // list leaves every button off.
    void setSelected(int index);
    int getSelected() const { return selected; }

    // Gives a button a key that viewValue answers with its toggle state.
    void addKey(const juce::String& key, int buttonIndex);

    std::optional<int> viewValue(const juce::String& key) const override;

    int getNumButtons() const { return static_cast<int>(buttons.size()); }
    juce::TextButton& getButton(int index) { return *buttons[static_cast<size_t>(index)]; }

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // How key edits run (each one undo step in an editor); may be empty.
    EditRunner runEdits;

    // Called after a click with the button's index and its toggle state; may be empty.
    std::function<void(int, bool)> onChange;

private:
    void clicked(int index);
    void chooseFromKeys(int index);

    const bool independent;
    int selected = -1;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    std::map<juce::String, int> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceButtons)
};

} // namespace tw
