/*
 * Fills the combo box from the parameter's choices, ties the two together through an attachment,
 * and stacks caption and box in the size the component gets.
 */
#include "ParamChoice.h"

#include "framework/processor/BaseProcessor.h"
#include "kit/Fonts.h"
#include "kit/HelpTexts.h"
#include "kit/Palette.h"

namespace ambient
{

ParamChoice::ParamChoice(BaseProcessor& processor, const juce::String& paramID)
{
    auto* parameter = processor.getParameterState().getParameter(paramID);
    comboBox.setMouseClickGrabsKeyboardFocus(false); // focus comes from the keyboard only
    // The items go in before the attachment is made, because it selects the current value's item
    // at once. IDs start at 1, since a combo box reads 0 as no selection.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter))
        comboBox.addItemList(choice->choices, 1);
    comboBox.setJustificationType(juce::Justification::centred);

    if (parameter != nullptr)
    {
        attachment = std::make_unique<juce::ComboBoxParameterAttachment>(*parameter, comboBox,
                                                                         processor.getParameterState().undoManager);
        caption.setText(parameter->getName(32), juce::dontSendNotification);
    }
    caption.setJustificationType(juce::Justification::centred);
    caption.setColour(juce::Label::textColourId, juce::Colour(tw::palette::secondaryText));
    caption.setInterceptsMouseClicks(false, false);

    tw::setHelp(*this, caption.getText(), tw::lookupHelpText(processor.getProductKey(), paramID));
    addAndMakeVisible(caption);
    addAndMakeVisible(comboBox);
}

void ParamChoice::resized()
{
    const auto w = getWidth(), h = getHeight();
    // At height 60, c is 20 and the box takes 32 of the remaining 40, starting at 24. At height
    // 30, c is raised from 10 to 12 and the box is cut from 19 to the 18 left.
    auto c = std::min(h / 3, 20);
    if (c < 13)
        c = 12;

    caption.setFont(tw::archivoFont(0.85f * static_cast<float>(c)));
    const auto captionHeight = std::min(h, c);
    caption.setBounds(0, 0, w, captionHeight);

    const auto rest = h - captionHeight;
    const auto boxHeight = std::min(static_cast<int>(1.6f * static_cast<float>(c)), rest);
    comboBox.setBounds(0, captionHeight + (rest - boxHeight) / 2, w, boxHeight);
}

} // namespace ambient
