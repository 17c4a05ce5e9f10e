// The framework's look and feel: the kit's, with fonts that follow the editor's scale once an
// editor with a layout has called setScale, and slightly lighter label text.
#pragma once

#include "kit/LookAndFeel.h"

namespace ambient
{

class LookAndFeel : public tw::LookAndFeel
{
public:
    explicit LookAndFeel(juce::uint32 accentColour);

    // The editor's scale (editor width / design width); from now on buttons and combo boxes use
    // fixed design sizes times the scale.
    void setScale(float scale);
    float getScale() const { return fontScale; }
    bool hasScaledFonts() const { return scaledFonts; }

    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getLabelFont(juce::Label& label) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;

private:
    float fontScale = 1.0f;
    bool scaledFonts = false;
};

} // namespace ambient
