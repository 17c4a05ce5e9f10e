// A toggle text button bound to a boolean parameter (the editors' switches such as Freeze).
// Clicks reach the parameter as gestures; host changes reach the button through the attachment.
// Space and Return toggle it from the keyboard, each press one undo step.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

class BaseProcessor;

class ParamButton : public juce::TextButton
{
public:
    // An ID the processor does not know gives a button without effect; it then needs a label.
    ParamButton(BaseProcessor& processor, const juce::String& paramID, const juce::String& label);

    bool isAttached() const { return attachment != nullptr; }

    bool keyPressed(const juce::KeyPress& key) override;

private:
    BaseProcessor& processor;
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;
};

} // namespace ambient
