/*
 * Turns a click, Space or Return into a toggle and passes the new state through the attachment to
 * the parameter. The constructor looks the parameter up once; a null result leaves the button
 * without an attachment, so it still toggles but drives no parameter.
 */
#include "ParamButton.h"

#include "framework/processor/BaseProcessor.h"
#include "kit/HelpTexts.h"
#include "kit/KeyboardFocus.h"

namespace ambient
{

ParamButton::ParamButton(BaseProcessor& owner, const juce::String& paramID, const juce::String& label)
    : processor(owner)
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

bool ParamButton::keyPressed(const juce::KeyPress& key)
{
    if (!isEnabled() || key.getModifiers().isAnyModifierKeyDown())
        return false;
    if (!key.isKeyCode(juce::KeyPress::spaceKey) && !key.isKeyCode(juce::KeyPress::returnKey))
        return false;
    tw::setFocusFromKeys(*this, true);
    // The synchronous notification lets the attachment set the parameter before the lambda
    // returns, so the change falls inside the undoable call.
    processor.performUndoable([this] { setToggleState(!getToggleState(), juce::sendNotificationSync); });
    return true;
}

} // namespace ambient
