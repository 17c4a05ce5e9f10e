/*
 * Checks the kit's fonts from the embedded data up to the look-and-feel classes that hand them to
 * controls. Typefaces are compared by pointer in much of this, so the tests rest on tw::typeface
 * returning one shared object per face, which is established first. Bad font data must come back
 * as null, and a null typeface must still lead to a usable default font. The look-and-feel tests
 * then follow a requested style or control size to the resulting face and height, and the last
 * test asks the fonts' character maps which characters they lack.
 */
#include "framework/editor/AmbientLookAndFeel.h"
#include "kit/FontCoverage.h"
#include "kit/Fonts.h"

#include <gtest/gtest.h>

namespace
{

TEST(Fonts, EmbeddedTypefacesAreFound)
{
    // Only the start of the name is compared, so a typeface name that carries a width or weight
    // after its family still passes.
    const std::pair<tw::Face, const char*> faces[] = {
        { tw::Face::archivoRegular, "Archivo" },     { tw::Face::archivoMedium, "Archivo" },
        { tw::Face::archivoItalic, "Archivo" },      { tw::Face::archivoExpandedSemiBold, "Archivo" },
        { tw::Face::soraLight, "Sora" },             { tw::Face::soraSemiBold, "Sora" },
        { tw::Face::monoRegular, "JetBrains Mono" }, { tw::Face::monoMedium, "JetBrains Mono" },
    };
    for (const auto& [face, family] : faces)
    {
        const auto typeface = tw::typeface(face);
        ASSERT_NE(typeface, nullptr) << family;
        EXPECT_TRUE(typeface->getName().startsWith(family)) << typeface->getName();
    }
    // Created once: the same object every time, shared (the cache holds a reference of its own).
    const auto first = tw::typeface(tw::Face::archivoRegular);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first.get(), tw::typeface(tw::Face::archivoRegular).get());
    // The variable first accounts for one reference and the temporary of the line above is already
    // released, so a count of 2 needs another holder: the cache.
    EXPECT_GE(first->getReferenceCount(), 2);
}

// Faces are checked by identity with the shared typeface, sizes by the height the font ends up
// with. A font that merely looked alike but was loaded separately would fail here.
TEST(Fonts, FunctionsPickTheirFaceAndSize)
{
    EXPECT_EQ(tw::archivoFont(13.0f).getTypefacePtr(), tw::typeface(tw::Face::archivoRegular));
    EXPECT_EQ(tw::archivoMediumFont(13.0f).getTypefacePtr(), tw::typeface(tw::Face::archivoMedium));
    EXPECT_EQ(tw::soraFont(10.0f, 7).getTypefacePtr(), tw::typeface(tw::Face::soraSemiBold)); // weights clamp
    EXPECT_EQ(tw::soraFont(10.0f, -2).getTypefacePtr(), tw::typeface(tw::Face::soraLight));
    EXPECT_EQ(tw::monoFont(12.0f, true).getTypefacePtr(), tw::typeface(tw::Face::monoMedium));
    EXPECT_FLOAT_EQ(tw::archivoFont(13.0f).getHeight(), 13.0f);
    // The caps and brand fonts scale the size they are given: 10 becomes 8.6 (0.86 times) and 7.4
    // (0.74 times). JUCE multiplies the kerning factor by the font height, so 0.24 at 8.6 spaces
    // the letters by about 2.06 units.
    EXPECT_FLOAT_EQ(tw::capsLabelFont(10.0f).getHeight(), 8.6f);
    EXPECT_FLOAT_EQ(tw::capsLabelFont(10.0f).getExtraKerningFactor(), 0.24f);
    EXPECT_FLOAT_EQ(tw::brandTextFont(10.0f).getHeight(), 7.4f);
    EXPECT_FLOAT_EQ(tw::brandTextFont(10.0f).getExtraKerningFactor(), 0.34f);
}

TEST(Fonts, MissingOrBrokenDataFallsBackToTheDefaultFont)
{
    EXPECT_EQ(tw::typefaceFromData(nullptr, 0), nullptr);
    const char garbage[64] = { 1, 2, 3 };
    EXPECT_EQ(tw::typefaceFromData(garbage, sizeof(garbage)), nullptr);

    // A real font cut short: its table directory points past the end.
    juce::MemoryBlock font;
    ASSERT_TRUE(juce::File(VELORIN_FONTS_DIR).getChildFile("Archivo-Regular.ttf").loadFileAsData(font));
    // The whole file must load first; otherwise the two failures below would prove nothing about
    // the damage done to it.
    EXPECT_NE(tw::typefaceFromData(font.getData(), font.getSize()), nullptr);
    EXPECT_EQ(tw::typefaceFromData(font.getData(), font.getSize() / 2), nullptr);
    // Overwrites the first byte of the font's signature while the length stays right, so the
    // header alone is the reason for refusal. The buffer is changed in place, which is why this
    // comes after the checks that need it intact.
    static_cast<char*>(font.getData())[0] = 'X';
    EXPECT_EQ(tw::typefaceFromData(font.getData(), font.getSize()), nullptr);

    const auto bold = tw::fontOrFallback(nullptr, 12.0f, true);
    EXPECT_TRUE(bold.isBold());
    EXPECT_FLOAT_EQ(bold.getHeight(), 12.0f);
    EXPECT_EQ(bold.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_FALSE(tw::fontOrFallback(nullptr, 12.0f, false).isBold());
}

TEST(KitLookAndFeel, DefaultSansSerifIsArchivo)
{
    tw::LookAndFeel lookAndFeel(0xffb285f5);
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font(12.0f)), tw::typeface(tw::Face::archivoRegular));
    // Bold maps to the medium weight, not to a bold face.
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font(12.0f, juce::Font::bold)), tw::typeface(tw::Face::archivoMedium));
    EXPECT_EQ(lookAndFeel.getTypefaceForFont(juce::Font(12.0f, juce::Font::italic)), tw::typeface(tw::Face::archivoItalic));
    EXPECT_EQ(lookAndFeel.findColour(juce::Label::textColourId).getARGB(), 0xFFD0BFA6u);
    EXPECT_EQ(lookAndFeel.findColour(juce::Slider::textBoxHighlightColourId).getARGB(), 0x59C9783Fu);
    EXPECT_EQ(lookAndFeel.findColour(juce::ResizableWindow::backgroundColourId).getARGB(), 0xFF0C0D10u);
    EXPECT_EQ(lookAndFeel.getAccentColour(), 0xffb285f5u);
}

// Until setScale is called, heights come from the control: 0.46 of it, so 13.8 for the 30 high
// button before shrinking and 18.4 for the 40 high box. Afterwards they come from the scale: at
// 1.5 the same box gets 18 and the same button 17.25.
TEST(KitLookAndFeel, ControlFontsFollowTheirSizeAndTheEditorScale)
{
    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    EXPECT_EQ(lookAndFeel.findColour(juce::Label::textColourId).getARGB(), 0xD9F3E7D8u);

    juce::TextButton button("A long button label");
    // Too narrow for its label at 13.8, so the font has to shrink, but not below 9.
    button.setSize(40, 30);
    const auto shrunk = lookAndFeel.getTextButtonFont(button, 30);
    EXPECT_GE(shrunk.getHeight(), 9.0f);
    EXPECT_LT(shrunk.getHeight(), 0.46f * 30.0f);

    juce::ComboBox box;
    box.setSize(100, 40);
    EXPECT_FLOAT_EQ(lookAndFeel.getComboBoxFont(box).getHeight(), 0.46f * 40.0f);

    lookAndFeel.setScale(1.5f);
    EXPECT_FLOAT_EQ(lookAndFeel.getComboBoxFont(box).getHeight(), 18.0f);
    EXPECT_FLOAT_EQ(lookAndFeel.getTextButtonFont(button, 30).getHeight(), 11.5f * 1.5f);
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 12.5f * 1.5f); // menus follow the editor
    lookAndFeel.setScale(0.6f);
    // 12.5 times 0.6 would be 7.5; the lower limit of 11 takes over.
    EXPECT_FLOAT_EQ(lookAndFeel.getPopupMenuFont().getHeight(), 11.0f); // and stay readable

    juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setLookAndFeel(&lookAndFeel);
    knob.setBounds(0, 0, 80, 100);
    auto* textBox = dynamic_cast<juce::Label*>(knob.getChildComponent(0));
    ASSERT_NE(textBox, nullptr);
    textBox->setSize(60, 20);
    // The text box follows its own height, 20 times 0.78 = 15.6, although the scale is still 0.6
    // from above.
    EXPECT_FLOAT_EQ(lookAndFeel.getLabelFont(*textBox).getHeight(), 20.0f * 0.78f);
    // The knob only refers to the look-and-feel and doesn't own it, so the link is cut before both
    // go out of scope.
    knob.setLookAndFeel(nullptr);
}

} // namespace

namespace
{

// What the editor's fonts can draw, read from their character maps: the same on every system.
TEST(FontCoverage, TheFontsCharacterMapsSayWhatTheyCanDraw)
{
    EXPECT_EQ(tw::charactersTheFontsLack("Pad, dark #2 (alt) @home; ^up"), "");
    // The literals are split after an escape because a hex escape takes in as many hex digits as
    // follow, and the next letters, b and e, are hex digits too.
    EXPECT_EQ(tw::charactersTheFontsLack(juce::String::fromUTF8("Caf\xc3\xa9 \xc3\x9c" "ber Stra\xc3\x9f" "e")), "");
    // The missing character occurs twice but is reported once, and the letters and spaces between
    // are left out.
    EXPECT_EQ(tw::charactersTheFontsLack(juce::String::fromUTF8("\xe2\x98\x81 Sky \xe2\x98\x81")), juce::String::fromUTF8("\xe2\x98\x81"));
    // A character above U+FFFF, four bytes in UTF-8, must come back whole.
    EXPECT_EQ(tw::charactersTheFontsLack(juce::String::fromUTF8("\xf0\x9f\x8e\xb9")), juce::String::fromUTF8("\xf0\x9f\x8e\xb9"));
    const char notAFont[] = "not a font file at all, not even close";
    EXPECT_FALSE(tw::fontHasCharacter(notAFont, sizeof(notAFont), 'A'));
    EXPECT_FALSE(tw::fontHasCharacter(nullptr, 0, 'A'));
}

} // namespace
