// The Random amount in the header of layout-driven editors, used as a knob's value pill is: a
// click opens a field to type it, a vertical drag (200 px for the whole range) or the mouse wheel
// changes it by whole percent. From the keyboard, Return opens the field and the arrow keys step the amount by 1 %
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
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent&) override {}
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void setAmountFromReader(float amount);

protected:
    void editorAboutToBeHidden(juce::TextEditor* editor) override;

private:
    void stepTo(float amount);

    bool editingFromKeys = false;
    bool dragged = false;
    float dragStartAmount = 0.0f;
};

} // namespace ambient
