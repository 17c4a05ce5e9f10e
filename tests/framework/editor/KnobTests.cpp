/*
 * Checks a rotary knob component in three stages: the size table picked by role, the pixel layout
 * with and without cell metrics, and the binding to a processor's parameter. Layout tests place
 * the knob with setBounds and read back the bounds of its label and slider, so the expected
 * rectangles pin down the rounding too. Binding tests compare caption, range, default and help
 * text with those of the parameter. The last tests paint into an off-screen image, one of them for
 * a knob whose parameter does not exist.
 */
#include "framework/editor/AmbientLookAndFeel.h"
#include "framework/editor/Knob.h"
#include "kit/HelpTexts.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"
#include "product/Halcyra.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

// Roles 0 to 2 each have a row of their own; the cases 3 and -1 show that a role outside that
// range gets the row of role 0.
TEST(Knob, MetricsByRole)
{
    struct Case
    {
        int role;
        float knobSize, referenceWidth, cellHeight, valueTop;
    };
    const Case cases[] = { { 0, 60, 112, 104, 84 }, { 1, 46, 84, 90, 70 }, { 2, 34, 64, 76, 58 }, { 3, 60, 112, 104, 84 }, { -1, 60, 112, 104, 84 } };
    for (const auto& c : cases)
    {
        const auto m = ambient::knobMetrics(c.role);
        EXPECT_EQ(m.knobSize, c.knobSize) << c.role;
        EXPECT_EQ(m.referenceWidth, c.referenceWidth) << c.role;
        EXPECT_EQ(m.cellHeight, c.cellHeight) << c.role;
        EXPECT_EQ(m.valueTop, c.valueTop) << c.role;
    }
}

TEST(Knob, LaysOutFreeAndInACell)
{
    test::TestProcessor processor;
    ambient::Knob knob(processor, "level", "");

    knob.setBounds(0, 0, 80, 100); // hh = 14: the label along the bottom, the dial above it
    EXPECT_EQ(knob.getLabel().getBounds(), juce::Rectangle<int>(0, 86, 80, 14));
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(9, 23, 61, 61));
    EXPECT_NEAR(knob.getLabel().getFont().getHeight(), 0.86f * 14.0f, 0.01f);

    // The label takes the bottom 12 pixels, and the dial fills the 28 above it, centred at (60 -
    // 28) / 2 = 16.
    knob.setBounds(0, 0, 60, 40); // hh = 12 (40 / 7 < 13)
    EXPECT_EQ(knob.getLabel().getBounds(), juce::Rectangle<int>(0, 28, 60, 12));
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(16, 0, 28, 28));

    // A cell of exactly the reference size has scale 1, so the dial keeps its 60 pixels and starts
    // at (112 - 60) / 2 = 26.
    knob.setCellMetrics(ambient::knobMetrics(0), 112.0f);
    knob.setBounds(0, 0, 112, 104);
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(26, 4, 60, 60));
    EXPECT_EQ(knob.getLabel().getBounds(), juce::Rectangle<int>(0, 67, 112, 14));
    // The metrics stay as set and only the bounds double, so the dial's position and size double
    // with them: 26, 4, 60 become 52, 8, 120.
    knob.setBounds(0, 0, 224, 208);
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(52, 8, 120, 120));

    // The width passed in replaces the role's own 64. At 80 wide the scale is therefore 1, and the
    // dial stays 34 wide at (80 - 34) / 2 = 23.
    knob.setCellMetrics(ambient::knobMetrics(2), 80.0f); // a wider cell than the role's reference
    knob.setBounds(0, 0, 80, 76);
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(23, 3, 34, 34));
}

TEST(Knob, BindsToItsParameterWithItsDefaultAndHelp)
{
    halcyra::Halcyra processor;
    ambient::Knob size(processor, "size", "");
    EXPECT_EQ(size.getCaptionName(), "Size");
    EXPECT_EQ(size.getSlider().getMinimum(), 10.0);
    EXPECT_EQ(size.getSlider().getMaximum(), 300.0);
    EXPECT_EQ(size.getSlider().getDoubleClickReturnValue(), 100.0);
    EXPECT_EQ(size.getSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(size.getProperties()[tw::keys::helpText].toString(), "Size of the space (Alt+drag: random range)");
    EXPECT_TRUE(size.getSlider().canVary());

    ambient::Knob named(processor, "decay", "Tail");
    EXPECT_EQ(named.getCaptionName(), "Tail");
    EXPECT_EQ(named.getProperties()[tw::keys::helpName].toString(), "Tail");

    // The help comes from the processor's own product, not from this product's table.
    test::TestProcessor other;
    ambient::Knob level(other, "level", "");
    EXPECT_EQ(level.getProperties()[tw::keys::helpText].toString(),
              tw::lookupHelpText("Test", "level") + " (Alt+drag: random range)");

    // A choice has no Vary slot: no range functions, no timer, no Alt+drag suffix.
    ambient::Knob interval(processor, "interval", "");
    EXPECT_FALSE(interval.getSlider().canVary());
    EXPECT_FALSE(interval.isTimerRunning());
    EXPECT_EQ(interval.getProperties()[tw::keys::helpText].toString(), "Interval of the shimmer");
}

TEST(Knob, AnUnknownParameterGivesADisabledEmptyKnob)
{
    test::TestProcessor processor;
    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    ambient::Knob knob(processor, "no-such-parameter", "");
    knob.setLookAndFeel(&lookAndFeel);
    knob.setBounds(0, 0, 80, 100);

    EXPECT_FALSE(knob.isEnabled());
    EXPECT_FALSE(knob.getSlider().canVary());
    EXPECT_FALSE(knob.isTimerRunning());
    EXPECT_EQ(knob.getCaptionName(), "");
    juce::Image image(juce::Image::ARGB, 80, 100, true);
    juce::Graphics g(image);
    knob.paintEntireComponent(g, false);
    // The bounds do not change here, so no setBounds call triggers a layout. The direct resized()
    // lays out the empty knob as a cell before it is painted again.
    knob.setCellMetrics(ambient::knobMetrics(0), 80.0f);
    knob.resized();
    knob.paintEntireComponent(g, false);
    knob.setLookAndFeel(nullptr);
}

// Cell arrangement: name and value pill, or one caption row where the cell is too short.
TEST(Knob, CellPaintsAPillOnlyWhereItFits)
{
    test::TestProcessor processor;
    ambient::LookAndFeel lookAndFeel(0xffb285f5);
    ambient::Knob knob(processor, "level", "");
    knob.setLookAndFeel(&lookAndFeel);
    knob.setCellMetrics(ambient::knobMetrics(0), 112.0f);

    // The image is taller than either tested height, so rows 80 to 103 can be read in both cases.
    // Only exact colour matches count, and blended edge pixels do not, which is why the test asks
    // for more than 10 and not for a fixed number.
    const auto pillOutlinePixels = [&](int height) {
        knob.setBounds(0, 0, 112, height);
        juce::Image image(juce::Image::ARGB, 112, 110, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colour(tw::palette::window));
        knob.paintEntireComponent(g, false);
        int count = 0; // the idle pill's outline colour, along the pill's row
        for (int y = 80; y < 104; ++y)
            for (int x = 0; x < 112; ++x)
                count += image.getPixelAt(x, y).getARGB() == tw::palette::outline ? 1 : 0;
        return count;
    };
    EXPECT_GT(pillOutlinePixels(104), 10);
    EXPECT_EQ(pillOutlinePixels(100), 0); // 101 - 0.5 > 100: one caption row
    knob.setLookAndFeel(nullptr);
}

} // namespace
