// The control for one continuous parameter: a VarySlider bound to the parameter, its caption
// (the name; the value, or the Vary range with Alt, while the mouse is over it) and the help the
// help bar reads. Free arrangement: the knob lays out its own label under the dial. Cell
// arrangement: the product editor gives it the metrics of its layout cell and the knob paints
// its caption and value pill itself. A knob whose parameter can vary follows Vary changes made
// elsewhere (undo, presets, the running drift) every 66 ms.
#pragma once

#include "KnobValueEntry.h"
#include "kit/VarySlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

class BaseProcessor;

// Sizes in design units of a knob's cell, by knob role.
struct KnobMetrics
{
    float knobSize, referenceWidth, cellHeight, knobTop, captionTop, captionHeight, valueTop, valueHeight;
};

// Role 0 large, 1 medium, 2 small; any other role gives the large metrics.
KnobMetrics knobMetrics(int role);

class Knob : public juce::Component, public juce::Slider::Listener, public juce::Timer
{
public:
    static constexpr int syncIntervalMs = 66;

    // An ID the processor does not know gives a disabled, empty knob (a programming error that
    // must not take the editor down).
    Knob(BaseProcessor& processor, const juce::String& paramID, const juce::String& label);
    ~Knob() override;

    // Switches to the cell arrangement: the caller then hides the label, sets "twKnobRole" on
    // the slider and lays the knob out again.
    void setCellMetrics(const KnobMetrics& metrics, float referenceWidth);
    bool isCellMode() const { return cellMode; }

    tw::VarySlider& getSlider() { return slider; }
    // The value pill's text field (cell arrangement with a value row only).
    KnobValueEntry& getValueEntry() { return valueEntry; }
    juce::Label& getLabel() { return label; }
    juce::RangedAudioParameter* getParameter() const { return parameter; }
    // A small button in the cell's top right corner (the Mix knob's padlock); the knob owns it.
    void setCornerButton(std::unique_ptr<juce::Component> button);
    juce::Component* getCornerButton() const { return cornerButton.get(); }
    BaseProcessor& getProcessor() const { return processor; }
    const juce::String& getCaptionName() const { return name; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void sliderValueChanged(juce::Slider* changed) override;
    void sliderDragStarted(juce::Slider* changed) override;
    void sliderDragEnded(juce::Slider* changed) override;
    void timerCallback() override;
    // An editor that refreshes on a timer of its own takes the Vary sync over: the knob's timer
    // stops, and the editor calls syncVary every syncIntervalMs. One wake-up then serves every
    // knob instead of one each. False for a knob without Vary (nothing to sync).
    bool handOverVarySync()
    {
        const auto varies = isTimerRunning();
        stopTimer();
        return varies;
    }
    void syncVary() { timerCallback(); }

    // The caption for the current mouse and modifier state (also what the label shows).
    juce::String captionText();

    // Where the name and the value pill are drawn in the cell arrangement, in the knob's
    // coordinates: the text's own box, not the row's. The pill is empty where the cell has no
    // value row (too short, or too small for a readable pill).
    juce::Rectangle<float> captionTextBounds() const;
    juce::Rectangle<float> valuePillBounds();

private:
    void connectVary(BaseProcessor& owner, int slot);
    void updateCaption();
    bool showsRangeText();
    juce::String valueText();
    void applyTypedValue(const juce::String& text);
    bool hasValueRow(float s) const;
    float cellScale() const;
    juce::Font nameFont(float s) const;
    juce::Rectangle<float> captionRow(float s) const;
    juce::Rectangle<float> valueRow(float s) const;
    float pillHeightLimit(float s) const;

    tw::VarySlider slider;
    juce::Label label;
    KnobMetrics cell = knobMetrics(0);
    bool cellMode = false;
    juce::String name;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    BaseProcessor& processor;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::Component> cornerButton;
    KnobValueEntry valueEntry { [this] { return valueText(); }, [this](const juce::String& text) { applyTypedValue(text); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

} // namespace ambient
