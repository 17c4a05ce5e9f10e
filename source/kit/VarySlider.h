// The knob's slider: a juce::Slider with the Vary gesture. Alt+drag sets the parameter's random
// range (400 px upwards add a range of 1, Shift five times finer, clamped to 0..0.5) as one undo
// step; Alt+double-click clears it. The range and the live drift are mirrored into the properties
// "twVaryRange" and "twVaryLive", which is all the knob drawing reads.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

    bool canVary() const { return getRange != nullptr && setRange != nullptr; }
    bool isRangeDragging() const { return rangeDrag; }

    // "Vary ±25 %" for a range of 0.25 (0 when the slider cannot vary).
    juce::String rangeText() const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // Brings the two properties in line with the Vary state; repaints only on a change.
    void timerCallback() override;

private:
    float currentRange() const;
    void showRange(float range);

    bool rangeDrag = false;
    float dragStartRange = 0.0f;
    float dragStartY = 0.0f;
};

} // namespace tw
