// The Random amount in the header of layout-driven editors: a label that a double-click makes
// editable. From the keyboard, Return opens the field and the arrow keys step the amount by 1 %
// (Page Up and Down by 10 %, Home and End to 0 and 100 %); screen readers hear a slider named
// "Random amount" whose value is the shown text ("30 %"). Message thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ambient
{

class RandomAmountLabel : public juce::Label
{
public:
    RandomAmountLabel();

    // The amount as a fraction 0..1; set by the random bar.
    std::function<float()> getAmount;
    std::function<void(float)> setAmount;

    bool keyPressed(const juce::KeyPress& key) override;
    void paint(juce::Graphics& g) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void setAmountFromReader(float amount);

protected:
    void editorAboutToBeHidden(juce::TextEditor* editor) override;

private:
    bool editingFromKeys = false;
};

} // namespace ambient
