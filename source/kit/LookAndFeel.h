// The kit's look and feel: the dark warm palette as JUCE colour IDs, the embedded Archivo as the
// default sans-serif, and the fonts of the standard controls. Editors install one (through the
// framework's ambient::LookAndFeel) so that every child draws with it.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tw
{

class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit LookAndFeel(juce::uint32 accentColour);

    juce::uint32 getAccentColour() const { return accentColour; }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // Control drawing (ControlDrawing.cpp).
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    // The box's text takes the click for the box, so it follows the box's focus-on-click rule.
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    juce::Label* createSliderTextBox(juce::Slider& slider) override;
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    // The window's corner resizer still takes the drag, but draws nothing: the help bar's grip
    // beneath it is the one the user sees.
    void drawCornerResizer(juce::Graphics&, int, int, bool, bool) override {}

    // The knob (KnobPainting.cpp): a slider with a "twKnobRole" of 0..2 fills its bounds with a
    // knob of that size class; any other slider gets a large knob in its centred square.
    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                          float rotaryEndAngle, juce::Slider& slider) override;

    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    void changeToggleButtonWidthToFitText(juce::ToggleButton& button) override;
    juce::Font getLabelFont(juce::Label& label) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

protected:
    // Archivo Regular at `size`, shrunk (not below `minimum`) so the text fits 86 % of the width.
    static juce::Font fittedButtonFont(const juce::String& text, float size, int width, float minimum);

private:
    void setKitColours();

    const juce::uint32 accentColour;
};

} // namespace tw
