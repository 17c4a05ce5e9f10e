/*
 * Paints controls into images without a window and judges the look-and-feel by the pixels. A
 * control is rendered as a child of the fixture's host, from which it takes both its look and its
 * hints. Most tests then count the pixels in a small area that pass a colour test. Limits such as
 * "more than 10" leave room for smoothing at the edges, and a second image without the feature
 * often shows that the count comes from the feature itself.
 */
#include "framework/editor/AmbientLookAndFeel.h"
#include "kit/Fonts.h"
#include "kit/PropertyKeys.h"

#include <gtest/gtest.h>

namespace
{

class ControlDrawing : public ::testing::Test
{
protected:
    ControlDrawing()
    {
        host.setLookAndFeel(&lookAndFeel);
        host.setBounds(0, 0, 300, 100);
    }
    ~ControlDrawing() override { host.setLookAndFeel(nullptr); }

    juce::Image render(juce::Component& control, int width, int height)
    {
        // Without this parent the control would be drawn in JUCE's default look and would find no
        // hints. It stays a child until it is destroyed, but later images are not affected, as
        // only the control itself is painted.
        host.addAndMakeVisible(control);
        control.setBounds(0, 0, width, height);
        juce::Image image(juce::Image::ARGB, width, height, true);
        juce::Graphics g(image);
        // An opaque dark ground, so that see-through colours blend into known values and bare
        // areas stay below the brightness limits.
        g.fillAll(juce::Colour(0xFF0C0D10));
        control.paintEntireComponent(g, false);
        return image;
    }

    // The right and bottom edges are not included: { 10, 10, 20, 20 } covers pixels 10 to 29 both
    // ways.
    static int countWhere(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
    {
        int count = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                count += test(image.getPixelAt(x, y)) ? 1 : 0;
        return count;
    }

    // Declared before the host, so it is destroyed after the component that uses it.
    ambient::LookAndFeel lookAndFeel { 0xffb285f5 };
    juce::Component host;
};

TEST_F(ControlDrawing, ButtonsOnDarkFillWithTheMenuColour)
{
    // Set on the host, not on the button, so the drawing has to look for it among the parents.
    host.getProperties().set(tw::keys::onDark, true);
    juce::TextButton button;
    const auto image = render(button, 80, 24);
    EXPECT_EQ(image.getPixelAt(40, 12).getARGB(), 0xFF24252Bu);
}

TEST_F(ControlDrawing, ToggledButtonsGlowWarmFromTopToBottom)
{
    juce::TextButton button;
    button.setToggleState(true, juce::dontSendNotification);
    const auto image = render(button, 80, 24);
    // Both points lie on the middle column of a button without text, so they show the fill alone.
    // Red well above blue makes a colour warm, and the lower point must be darker but still warm.
    const auto top = image.getPixelAt(40, 4), bottom = image.getPixelAt(40, 19);
    EXPECT_GT(top.getRed(), 190);
    EXPECT_GT(top.getRed(), top.getBlue() + 40);
    EXPECT_LT(bottom.getRed(), top.getRed());
    EXPECT_GT(bottom.getRed(), bottom.getBlue() + 40);

    juce::TextButton raised;
    const auto plain = render(raised, 80, 24);
    EXPECT_LT(plain.getPixelAt(40, 12).getRed(), 60); // an untoggled raised button stays grey
}

TEST_F(ControlDrawing, ArrowTextsBecomeChevrons)
{
    juce::TextButton chevron("<"), right(">"), doubled(">>"), empty;
    const auto chevronImage = render(chevron, 40, 40);
    const auto rightImage = render(right, 40, 40);
    const auto doubledImage = render(doubled, 40, 40);
    const auto emptyImage = render(empty, 40, 40);

    const auto bright = [](juce::Colour c) { return c.getBrightness() > 0.6f; };
    // The inner 20 by 20 pixels leave out the outline. The empty button has no bright pixel there,
    // so those counted belong to the chevron.
    const auto chevronPixels = countWhere(chevronImage, { 10, 10, 20, 20 }, bright);
    EXPECT_GT(chevronPixels, 8);
    EXPECT_EQ(countWhere(emptyImage, { 10, 10, 20, 20 }, bright), 0);

    // ">>" is text, not a chevron: it is drawn, and many of its pixels differ from the ">" chevron's.
    EXPECT_GT(countWhere(doubledImage, { 0, 0, 40, 40 }, bright), 8);
    int differing = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            differing += bright(doubledImage.getPixelAt(x, y)) != bright(rightImage.getPixelAt(x, y)) ? 1 : 0;
    EXPECT_GT(differing, chevronPixels / 2);

    // The chevron points left: its tip sits left of the centre.
    int leftmost = 40;
    // Looks only at the four rows around the middle, where the tip is. If nothing bright is found,
    // leftmost stays at 40 and the check fails as well.
    for (int x = 0; x < 40; ++x)
        for (int y = 18; y < 22; ++y)
            if (bright(chevronImage.getPixelAt(x, y)))
                leftmost = std::min(leftmost, x);
    EXPECT_LT(leftmost, 20);
}

TEST_F(ControlDrawing, NarrowComboBoxesHaveNoArrow)
{
    juce::ComboBox wide, narrow;
    const auto wideImage = render(wide, 120, 24);
    const auto narrowImage = render(narrow, 50, 24);
    const auto arrow = [](juce::Colour c) { return c.getBrightness() > 0.5f; };
    // Both areas end 4 pixels from the right edge, 116 of 120 and 46 of 50, so the same corner is
    // compared at both widths.
    EXPECT_GT(countWhere(wideImage, { 96, 6, 20, 12 }, arrow), 3);
    EXPECT_EQ(countWhere(narrowImage, { 26, 6, 20, 12 }, arrow), 0);
}

TEST_F(ControlDrawing, BipolarSlidersFillFromTheirZeroPoint)
{
    juce::Slider bipolar(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox), fromLeft(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    for (auto* slider : { &bipolar, &fromLeft })
    {
        slider->setRange(-1.0, 1.0);
        slider->setValue(0.5);
    }
    // The sliders are otherwise alike. Without this property a range that spans zero is filled
    // from zero; false makes the fill start at the left end.
    fromLeft.getProperties().set(tw::keys::bipolar, false);

    const auto amber = [](juce::Colour c) { return c.getRed() > 150 && c.getRed() > c.getBlue() + 60; };
    const auto bipolarImage = render(bipolar, 200, 20);
    const auto fromLeftImage = render(fromLeft, 200, 20);
    const auto quarter = juce::Rectangle<int>(35, 8, 10, 4); // around -0.5: left of zero
    // Over the full 200 pixels zero falls at 100 and the value 0.5 at 150, so 110 to 119 has to be
    // filled. The quarter area is filled only when the fill starts at the left.
    const auto right = juce::Rectangle<int>(110, 8, 10, 4);  // around +0.1: between zero and the value
    EXPECT_EQ(countWhere(bipolarImage, quarter, amber), 0);
    EXPECT_GT(countWhere(bipolarImage, right, amber), 10);
    EXPECT_GT(countWhere(fromLeftImage, quarter, amber), 10);
}

TEST_F(ControlDrawing, ZeroSizedControlsDrawNothing)
{
    juce::TextButton button("Zero");
    juce::ToggleButton toggle;
    host.addAndMakeVisible(button);
    host.addAndMakeVisible(toggle);
    button.setBounds(0, 0, 0, 20);
    toggle.setBounds(0, 0, 0, 0);
    // Starts out transparent, unlike the images from render, so any real drawing shows up as
    // alpha.
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    juce::Graphics g(image);
    // Calls the drawing methods directly, so that their own handling of an empty size is what gets
    // tested.
    lookAndFeel.drawButtonBackground(g, button, {}, false, false);
    lookAndFeel.drawButtonText(g, button, false, false);
    lookAndFeel.drawToggleButton(g, toggle, false, false);
    // The temporary combo box lives until the end of this statement, long enough for the call.
    lookAndFeel.drawComboBox(g, 0, 0, false, 0, 0, 0, 0, *std::make_unique<juce::ComboBox>());
    EXPECT_EQ(countWhere(image, { 0, 0, 8, 8 }, [](juce::Colour c) { return c.getAlpha() > 0x10; }), 0);
}

TEST_F(ControlDrawing, FocusedControlsGetAnAmberRing)
{
    juce::TextButton plain("Go"), focused("Go");
    focused.getProperties().set(tw::keys::knobPreviewState, 3); // the preview of the focused look
    const auto plainImage = render(plain, 80, 24);
    const auto focusedImage = render(focused, 80, 24);
    const auto amber = [](juce::Colour c) { return c.getRed() > 150 && c.getRed() > c.getBlue() + 60; };
    // Only the top three rows are searched, where the ring runs and the text does not reach.
    EXPECT_EQ(countWhere(plainImage, { 0, 0, 80, 3 }, amber), 0);
    EXPECT_GT(countWhere(focusedImage, { 0, 0, 80, 3 }, amber), 20);
}

TEST_F(ControlDrawing, SwitchWidthFitsItsText)
{
    juce::ToggleButton toggle("Freeze");
    toggle.setBounds(5, 6, 10, 22);
    lookAndFeel.changeToggleButtonWidthToFitText(toggle);
    // The result depends on the text and a fixed 36 pixels, not on the old width of 10; position
    // and height must stay as they were.
    EXPECT_EQ(toggle.getWidth(), juce::roundToInt(tw::archivoFont(12.5f).getStringWidthFloat("Freeze")) + 36);
    EXPECT_EQ(toggle.getBounds().getTopLeft(), juce::Point<int>(5, 6));
    EXPECT_EQ(toggle.getHeight(), 22);
}

TEST_F(ControlDrawing, SwitchesCentreWithoutTextAndStartLeftWithText)
{
    juce::ToggleButton bare, labelled("Freeze");
    const auto bareImage = render(bare, 100, 20);
    const auto labelledImage = render(labelled, 100, 20);
    // The ground's brightness is 16 / 255, about 0.06, so 0.12 picks out even a dim track.
    const auto track = [](juce::Colour c) { return c.getBrightness() > 0.12f; };
    EXPECT_EQ(countWhere(bareImage, { 2, 4, 6, 12 }, track), 0);
    // Without text the switch sits around the middle of the 100 pixels, at 50, and leaves the left
    // edge bare. With text the switch itself starts at that edge.
    EXPECT_GT(countWhere(bareImage, { 44, 4, 12, 12 }, track), 10);
    EXPECT_GT(countWhere(labelledImage, { 3, 4, 6, 12 }, track), 5);
}

} // namespace
