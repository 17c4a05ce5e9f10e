#include "AmbientLookAndFeel.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace ambient
{

LookAndFeel::LookAndFeel(juce::uint32 accent)
    : tw::LookAndFeel(accent)
{
    // Set after the base constructor has run, so these win over any colour it chose; 0xD9 is about
    // 85 % opacity.
    setColour(juce::Label::textColourId, tw::palette::withAlphaByte(tw::palette::cream, 0xD9));
    setColour(juce::ToggleButton::textColourId, tw::palette::withAlphaByte(tw::palette::cream, 0xD9));
}

void LookAndFeel::setScale(float scale)
{
    fontScale = scale;
    scaledFonts = true;
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    if (scaledFonts)
        return tw::archivoFont(11.5f * fontScale);
    const auto size = juce::jlimit(9.0f, 36.0f, 0.46f * static_cast<float>(buttonHeight));
    return fittedButtonFont(button.getButtonText(), size, button.getWidth(), 9.0f);
}

juce::Font LookAndFeel::getLabelFont(juce::Label& label)
{
    // A slider's text box takes its size from the box: larger beside rotary knobs.
    if (auto* slider = dynamic_cast<juce::Slider*>(label.getParentComponent()); slider != nullptr && label.getHeight() > 0)
    {
        const auto style = slider->getSliderStyle();
        const auto rotary = style >= juce::Slider::Rotary && style <= juce::Slider::RotaryHorizontalVerticalDrag;
        // A box 20 high gives 15.6 beside a rotary knob and 10 otherwise.
        return tw::archivoFont(juce::jlimit(9.0f, 40.0f, static_cast<float>(label.getHeight()) * (rotary ? 0.78f : 0.5f)));
    }
    return label.getFont();
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    if (scaledFonts)
        return tw::archivoFont(12.0f * fontScale);
    return tw::archivoFont(juce::jlimit(9.0f, 36.0f, 0.46f * static_cast<float>(box.getHeight())));
}

// Menus follow the editor's size like everything else in it, in the size of the header's texts,
// never smaller than can be read.
juce::Font LookAndFeel::getPopupMenuFont()
{
    return tw::archivoFont(scaledFonts ? std::max(12.5f * fontScale, 11.0f) : 13.0f);
}

} // namespace ambient
