// The knob's slider: a juce::Slider with the Vary gesture. Alt+drag sets the parameter's random
// range (400 px upwards add a range of 1, Shift five times finer, clamped to 0..0.5) as one undo
// step; Alt+double-click clears it. The range and the live drift are mirrored into the properties
// "twVaryRange" and "twVaryLive", which is all the knob drawing reads.
//
// Keys, once the keyboard has focused it: Up/Right and Down/Left step by a hundredth of the
// travel (Shift a thousandth), Page Up/Down by a tenth, Home to the default, End to the maximum;
// Alt with the arrows (or Page keys) widens or narrows the Vary range by 1 % (10 %); Return asks
// the owner for a typed value; Shift+F10 and the context-menu key open the owner's menu, as a
// right-click does. A click gives the slider the keyboard focus (without a ring) so the arrows
// work on the knob the user just touched. Every key edit runs through `runEdits` inside one change gesture.
// Screen readers read the value text with the Vary range ("6.00 s, Vary ±25 %").
#pragma once

#include "KeyboardFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tw
{

class VarySlider : public juce::Slider, public juce::Timer
{
public:
    VarySlider();

    // The Vary functions, set by the knob when its parameter can vary. These hide juce::Slider's
    // own getRange/setRange on purpose: on a VarySlider "range" means the Vary range.
    std::function<float()> getRange;
    std::function<void(float)> setRange;
    std::function<void()> onRangeEditStart;
    std::function<void()> onRangeEditEnd;
    std::function<float()> getLiveOffset;

    // How key edits run (each one undo step in an editor), what Return does, and what a
    // right-click (at its screen position) or the context-menu keys (no position) do; each may
    // be empty.
    EditRunner runEdits;
    std::function<void()> onReturnKey;
    std::function<void(std::optional<juce::Point<int>> clickedAt)> onContextMenu;

    bool canVary() const { return getRange != nullptr && setRange != nullptr; }
    bool isRangeDragging() const { return rangeDrag; }

    // "Vary ±25 %" for a range of 0.25 (0 when the slider cannot vary).
    juce::String rangeText() const;
    static juce::String rangeTextFor(float range);
    // The value text, followed by the range text while a range is set: what screen readers read.
    juce::String spokenValueText();

    // Sets the value from the keyboard or a screen reader: one edit, inside a change gesture.
    void setValueAsEdit(double newValue);
    // Widens or narrows the Vary range from the keyboard: one edit.
    void changeRangeBy(float delta);
    // Sets the Vary range (clamped to 0..0.5) as one edit.
    void setRangeAsEdit(float range);
    // The next plain drag on the dial sets the Vary range instead of the value (once), for
    // desktops that keep Alt+drag for moving windows. Escape or a right-click disarms it.
    void armRangeDrag();
    bool isRangeDragArmed() const { return rangeDragArmed; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // Brings the two properties in line with the Vary state; repaints only on a change.
    void timerCallback() override;

private:
    float currentRange() const;
    void showRange(float range);
    bool keyChangesValue(const juce::KeyPress& key);
    bool keyChangesRange(const juce::KeyPress& key);
    void valueSpoken();

    void startRangeDrag(const juce::MouseEvent& e);

    bool rangeDrag = false;
    bool rangeDragArmed = false;
    bool menuKeyWasDown = false;
    float dragStartRange = 0.0f;
    float dragStartY = 0.0f;
};

} // namespace tw
