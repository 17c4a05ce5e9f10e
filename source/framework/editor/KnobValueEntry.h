// The clickable value pill of a knob: a click opens a text field over the pill with the current
// value text selected; Return hands the typed text on, Escape or a click elsewhere cancels.
// Double-clicks on the dial itself still reset the value: the field lives only on the pill.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ambient
{

class KnobValueEntry : public juce::Component
{
public:
    // `currentText` gives the value text the field opens with; `apply` receives what was typed.
    KnobValueEntry(std::function<juce::String()> currentText, std::function<void(const juce::String&)> apply);
    ~KnobValueEntry() override;

    // Opened from the keyboard, the field gives the focus back to the control that had it when it
    // closes (Return or Escape), so the user keeps their place.
    void open(bool fromKeyboard = false);
    bool isOpen() const { return field != nullptr; }
    juce::TextEditor* getField() const { return field.get(); }

    // The pill's font size, so the field types in the size the pill shows.
    void setTextHeight(float height) { textHeight = height; }

    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;

private:
    void close(bool applyText);

    // While the field is open a press anywhere outside it cancels, even on a control that does
    // not take the keyboard focus.
    struct OutsidePresses : juce::MouseListener
    {
        std::function<void(const juce::MouseEvent&)> onPress;
        void mouseDown(const juce::MouseEvent& e) override { onPress(e); }
    };
    OutsidePresses outsidePresses;

    std::function<juce::String()> currentText;
    std::function<void(const juce::String&)> apply;
    std::unique_ptr<juce::TextEditor> field;
    juce::Component::SafePointer<juce::Component> focusAfterClose;
    float textHeight = 11.0f;
};

} // namespace ambient
