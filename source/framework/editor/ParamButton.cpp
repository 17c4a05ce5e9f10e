#include "ParamButton.h"

#include "framework/processor/BaseProcessor.h"
#include "kit/HelpTexts.h"

namespace ambient
{

ParamButton::ParamButton(BaseProcessor& processor, const juce::String& paramID, const juce::String& label)
{
    auto* parameter = processor.getParameterState().getParameter(paramID);
    const auto buttonText = label.isNotEmpty() ? label : (parameter != nullptr ? parameter->getName(32) : juce::String());

    setButtonText(buttonText);
    setClickingTogglesState(true);
    setMouseClickGrabsKeyboardFocus(false); // Return must not toggle it again
    tw::setHelp(*this, buttonText, tw::lookupHelpText(processor.getProductKey(), paramID));

    if (parameter != nullptr)
        attachment = std::make_unique<juce::ButtonParameterAttachment>(*parameter, *this,
                                                                       processor.getParameterState().undoManager);
}

} // namespace ambient
