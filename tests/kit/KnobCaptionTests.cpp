/*
 * Checks how a knob's value text is split into number and unit, and which colour it is drawn in.
 * The split is tested on plain strings. For the colours, a value pill or a caption row is drawn
 * into an image and the pixels near a palette colour are counted. The pill gets its text
 * separately from the slider, so the tests set both to match.
 */
#include "kit/KnobCaption.h"
#include "kit/Palette.h"

#include <gtest/gtest.h>

namespace
{

TEST(KnobCaption, ValueTextSplitsAtItsLastSpace)
{
    struct Case
    {
        const char* text;
        const char* number;
        const char* unit;
    };
    // The plus-minus sign is given as its two UTF-8 bytes. The literal is broken after them
    // because a hex escape takes in every hex digit that follows, and would swallow the 25.
    const Case cases[] = {
        { "8.00 s", "8.00", "s" },
        { "100", "100", "" },
        { "12.00 kHz", "12.00", "kHz" },
        { "-3.5 dB rel", "-3.5 dB", "rel" },
        { " 5", " 5", "" }, // a space at the very start is no split
        { "", "", "" },
        { "Vary \xc2\xb1" "25 %", "Vary \xc2\xb1" "25", "%" },
    };
    for (const auto& c : cases)
    {
        const auto split = tw::splitValueText(juce::String::fromUTF8(c.text));
        EXPECT_EQ(split.number, juce::String::fromUTF8(c.number)) << c.text;
        EXPECT_EQ(split.unit, juce::String::fromUTF8(c.unit)) << c.text;
    }
}

// How many pixels of the image are close to a text colour.
int pixelsNear(const juce::Image& image, juce::uint32 argb)
{
    const auto target = juce::Colour(argb);
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // The channel differences must add up to less than 24, so blended edge pixels mostly
            // drop out and the solid parts of the letters are counted.
            count += std::abs(c.getRed() - target.getRed()) + std::abs(c.getGreen() - target.getGreen())
                             + std::abs(c.getBlue() - target.getBlue()) < 24 ? 1 : 0;
        }
    return count;
}

juce::Image pillFor(juce::Slider& slider, const juce::String& text)
{
    juce::Image image(juce::Image::ARGB, 224, 40, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colour(tw::palette::window));
    tw::drawValuePill(g, { 0.0f, 3.0f, 224.0f, 34.0f }, 2.0f, slider, text);
    return image;
}

TEST(KnobCaption, AValueAtItsMinimumIsDrawnInTheSecondaryColour)
{
    juce::Slider slider;
    slider.setRange(0.0, 100.0);

    slider.setValue(0.0);
    const auto atMinimum = pillFor(slider, "0.00 %");
    EXPECT_GT(pixelsNear(atMinimum, tw::palette::secondaryText), 20);
    // Exactly zero: at the minimum no part of the text, number or unit, may keep the cream colour.
    EXPECT_EQ(pixelsNear(atMinimum, tw::palette::cream), 0);

    slider.setValue(40.0);
    const auto above = pillFor(slider, "40.0 %");
    EXPECT_GT(pixelsNear(above, tw::palette::cream), 20);

    // The caption row follows the same rule while it shows a value (a preview forces that).
    slider.getProperties().set("twKnobPreviewState", 1);
    // Back to the minimum after the 40 above, or the row would not be expected in the secondary
    // colour.
    slider.setValue(0.0);
    juce::Image caption(juce::Image::ARGB, 224, 40, true);
    {
        juce::Graphics g(caption);
        g.fillAll(juce::Colour(tw::palette::window));
        tw::drawKnobCaption(g, { 0.0f, 6.0f, 224.0f, 28.0f }, 2.0f, slider, "Mix");
    }
    EXPECT_GT(pixelsNear(caption, tw::palette::secondaryText), 20);
    // The row has its own number colour, valueNumbers, where the pill check looked for cream.
    EXPECT_EQ(pixelsNear(caption, tw::palette::valueNumbers), 0);
}

} // namespace
