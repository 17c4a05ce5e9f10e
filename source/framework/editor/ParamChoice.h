// A caption above a combo box bound to a choice parameter, as the generic editor shows choices.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ambient
{

class BaseProcessor;

class ParamChoice : public juce::Component
{
public:
    ParamChoice(BaseProcessor& processor, const juce::String& paramID);

    juce::ComboBox& getComboBox() { return comboBox; }
    juce::Label& getCaption() { return caption; }

    void resized() override;

private:
    juce::ComboBox comboBox;
    juce::Label caption;
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;
};

} // namespace ambient
