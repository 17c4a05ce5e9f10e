/*
 * Supplies the kit's colours, fonts and knob drawing to JUCE, which calls these overrides while it
 * lays out and paints components. The constructor does the lasting setup: default typeface, then
 * colour scheme, then single colour IDs. The font methods keep no state and work out their answer
 * on each call, those for buttons and combo boxes from the control's height. drawRotarySlider
 * picks the area and size class, then hands a fresh KnobState from makeKnobState to paintKnob.
 */
#include "LookAndFeel.h"

#include "Fonts.h"
#include "KnobState.h"
#include "Palette.h"
#include "PropertyAccess.h"

namespace tw
{

LookAndFeel::LookAndFeel(juce::uint32 accent)
    : accentColour(accent)
{
    if (auto face = typeface(Face::archivoRegular))
        setDefaultSansSerifTypeface(face);

    // The scheme's entries are positional, and setting it makes LookAndFeel_V4 reassign its
    // standard colour IDs. setKitColours therefore has to follow, or the kit's values would be
    // overwritten.
    setColourScheme({ palette::window, palette::widget, palette::menu, palette::schemeOutline, palette::defaultText,
                      palette::accentAmber, palette::defaultText, palette::highlightedFill, palette::defaultText });
    setKitColours();
}

void LookAndFeel::setKitColours()
{
    using namespace palette;
    constexpr Argb transparent = 0x00000000;
    const std::pair<int, juce::Colour> kitColours[] = {
        { juce::ResizableWindow::backgroundColourId, juce::Colour(window) },
        { juce::DocumentWindow::textColourId, juce::Colour(defaultText) },
        { juce::Label::textColourId, juce::Colour(labelText) },
        { juce::Label::backgroundWhenEditingColourId, juce::Colour(menu) },
        { juce::Label::textWhenEditingColourId, juce::Colour(defaultText) },
        { juce::Label::outlineWhenEditingColourId, juce::Colour(accentAmber) },
        { juce::Slider::rotarySliderFillColourId, juce::Colour(accentAmber) },
        { juce::Slider::rotarySliderOutlineColourId, juce::Colour(track) },
        { juce::Slider::trackColourId, juce::Colour(accentAmber) },
        { juce::Slider::backgroundColourId, juce::Colour(well) },
        { juce::Slider::thumbColourId, juce::Colour(menu) },
        { juce::Slider::textBoxTextColourId, juce::Colour(labelText) },
        { juce::Slider::textBoxOutlineColourId, juce::Colour(transparent) },
        { juce::Slider::textBoxBackgroundColourId, juce::Colour(transparent) },
        { juce::Slider::textBoxHighlightColourId, withAlphaByte(accentAmber, 0x59) },
        { juce::TextButton::buttonColourId, juce::Colour(menu) },
        { juce::TextButton::buttonOnColourId, juce::Colour(accentAmber) },
        { juce::TextButton::textColourOffId, juce::Colour(cream) },
        { juce::TextButton::textColourOnId, juce::Colour(cream) },
        { juce::ToggleButton::textColourId, juce::Colour(labelText) },
        { juce::ToggleButton::tickColourId, juce::Colour(accentAmber) },
        { juce::ToggleButton::tickDisabledColourId, juce::Colour(dim) },
        { juce::ComboBox::backgroundColourId, juce::Colour(transparent) },
        { juce::ComboBox::outlineColourId, juce::Colour(transparent) },
        { juce::ComboBox::textColourId, juce::Colour(cream) },
        { juce::ComboBox::arrowColourId, juce::Colour(labelText) },
        { juce::ComboBox::buttonColourId, juce::Colour(menu) },
        { juce::PopupMenu::backgroundColourId, juce::Colour(comboBottom) },
        { juce::PopupMenu::textColourId, juce::Colour(cream) },
        { juce::PopupMenu::headerTextColourId, juce::Colour(secondaryText) },
        { juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(accentAmber) },
        { juce::PopupMenu::highlightedTextColourId, juce::Colour(cream) },
        { juce::TextEditor::backgroundColourId, juce::Colour(menu) },
        { juce::TextEditor::textColourId, juce::Colour(defaultText) },
        { juce::TextEditor::outlineColourId, juce::Colour(outline) },
        { juce::TextEditor::focusedOutlineColourId, juce::Colour(accentAmber) },
        { juce::TextEditor::highlightColourId, withAlphaByte(accentAmber, 0x4C) },
        { juce::CaretComponent::caretColourId, juce::Colour(defaultText) },
        { juce::AlertWindow::backgroundColourId, juce::Colour(widget) },
        { juce::AlertWindow::textColourId, juce::Colour(defaultText) },
        { juce::AlertWindow::outlineColourId, juce::Colour(outline) },
        { juce::TooltipWindow::backgroundColourId, juce::Colour(pillBottom) },
        { juce::TooltipWindow::textColourId, juce::Colour(cream) },
        { juce::TooltipWindow::outlineColourId, juce::Colour(tooltipOutline) },
        { juce::ScrollBar::thumbColourId, withAlphaByte(hoverOutline, 0x99) },
        { juce::ListBox::backgroundColourId, juce::Colour(widget) },
        { juce::ListBox::outlineColourId, juce::Colour(transparent) },
        { juce::TabbedButtonBar::tabTextColourId, juce::Colour(secondaryText) },
        { juce::TabbedButtonBar::frontTextColourId, juce::Colour(defaultText) },
        { juce::TabbedComponent::outlineColourId, juce::Colour(outline) },
        { juce::GroupComponent::outlineColourId, juce::Colour(outline) },
        { juce::GroupComponent::textColourId, juce::Colour(secondaryText) },
    };
    // Applied in table order, so a repeated ID would take its last entry. A colour set on a
    // component itself still wins over these.
    for (const auto& [id, colour] : kitColours)
        setColour(id, colour);
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // Italic is tested before bold, so a bold italic request gets the italic face, while plain
        // bold gets the medium weight. If the face is unavailable, the base class answers instead.
        const auto face = font.isItalic() ? Face::archivoItalic : (font.isBold() ? Face::archivoMedium : Face::archivoRegular);
        if (auto found = typeface(face))
            return found;
    }
    return juce::LookAndFeel_V4::getTypefaceForFont(font);
}

juce::Font LookAndFeel::fittedButtonFont(const juce::String& text, float size, int width, float minimum)
{
    auto font = archivoFont(size);
    // A button that has no width yet gets the full size, not one squeezed to the minimum.
    if (width <= 0 || text.isEmpty())
        return font;

    const auto textWidth = font.getStringWidthFloat(text);
    const auto room = 0.86f * static_cast<float>(width);
    // Text width grows roughly in proportion to font size, so one scaling is enough. With size 13,
    // width 100 and text 110 wide, the room is 86 and the size becomes 86 * 13 / 110, about 10.2.
    // For text 200 wide it would be 5.6, so a minimum of 8 wins and the text overruns the room.
    if (textWidth > room && room > 0.0f)
        font = archivoFont(std::max(minimum, room * size / textWidth));
    return font;
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    // A height of 20 gives 10.4; heights up to 17 give 9, and from 25 on 13. A long text can then
    // shrink this further, down to 8.
    const auto size = juce::jlimit(9.0f, 13.0f, 0.52f * static_cast<float>(buttonHeight));
    return fittedButtonFont(button.getButtonText(), size, button.getWidth(), 8.0f);
}

void LookAndFeel::changeToggleButtonWidthToFitText(juce::ToggleButton& button)
{
    const auto textWidth = archivoFont(12.5f).getStringWidthFloat(button.getButtonText());
    button.setSize(juce::roundToInt(textWidth) + 36, button.getHeight());
}

juce::Font LookAndFeel::getLabelFont(juce::Label& label)
{
    // Only the height of the label's own font survives; its typeface and its bold or italic style
    // are dropped.
    return archivoFont(label.getFont().getHeight());
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return archivoFont(juce::jlimit(9.0f, 13.0f, 0.52f * static_cast<float>(box.getHeight())));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    // JUCE also sizes menu rows from this font, so a larger one makes menus taller.
    return archivoFont(13.5f);
}

void LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto role = getProperty(slider, keys::knobRole, -1);
    auto area = juce::Rectangle<int>(x, y, width, height).toFloat();
    auto paintedRole = role;
    if (role < 0 || role > 2)
    {
        // Without a role of 0..2 the knob takes the largest centred square: 80 by 60 gives 60 by
        // 60, inset by 10 at the left and right. Below 8 pixels nothing is drawn.
        const auto size = std::min(width, height);
        if (size < 8)
            return;
        area = area.withSizeKeepingCentre(static_cast<float>(size), static_cast<float>(size));
        paintedRole = 0;
    }
    paintKnob(g, area, makeKnobState(slider, sliderPos, rotaryStartAngle, rotaryEndAngle), paintedRole);
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return archivoMediumFont(15.0f);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return archivoFont(12.5f);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    // JUCE draws the captions of an alert's text fields and combo boxes with this font, so its
    // size matches the message font above to keep the two alike.
    return archivoFont(12.5f);
}

} // namespace tw
