/*
 * Checks a rotary knob bound to one parameter, first through mouse gestures in a desktop window,
 * then directly through its bounds, bindings and painting. The gesture tests share a fixture in
 * which the processor's Vary modulator holds the random range and the slider keeps a copy of it in
 * its properties, so a drag is checked at both ends. Changes made behind the knob's back reach
 * that copy only after the message loop has run. The remaining tests build their own processor and
 * knob and need no window.
 */
#include "framework/editor/AmbientLookAndFeel.h"
#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "kit/ChoiceButtons.h"
#include "kit/HelpTexts.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"
#include "product/Halcyra.h"
#include "support/DesktopMouse.h"
#include "support/MessagePump.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{

const auto alt = juce::ModifierKeys(juce::ModifierKeys::altModifier);
const auto altShift = juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);

// A knob on the test processor's "level" (0..10, default 5), in a window on the desktop.
class KnobOnDesktop : public ::testing::Test
{
protected:
    // The knob takes its look-and-feel from its parent, so setting it on the window is enough. The
    // snapshot comes last and gives undo a state to return to, with the range at 0.
    KnobOnDesktop()
    {
        window.setLookAndFeel(&lookAndFeel);
        window.setSize(400, 300);
        window.addAndMakeVisible(knob);
        knob.setBounds(150, 100, 80, 100);
        processor.pushUndoSnapshot(); // the sound as it starts
    }
    // The body runs before the members are destroyed, so the look-and-feel is detached while both
    // it and the window still exist.
    ~KnobOnDesktop() override { window.setLookAndFeel(nullptr); }

    // Dereferences the lookup directly, so the processor must have a parameter with this ID.
    juce::RangedAudioParameter& level() { return *processor.getParameterState().getParameter("level"); }
    // The parameter stores 0..1; this converts to its own range, so the default reads as 5 and not
    // 0.5.
    float levelValue() { return level().convertFrom0to1(level().getValue()); }
    int slot() { return processor.getVaryModulator().indexOf("level"); }
    float range() { return processor.getVaryModulator().getRange(slot()); }
    tw::VarySlider& slider() { return knob.getSlider(); }
    juce::Point<float> sliderCentre() { return slider().getLocalBounds().getCentre().toFloat(); }

    // Takes any modifiers, in spite of its name. dy is the whole distance in pixels, negative for
    // upwards, split into equal moves: -100 in 4 steps visits -25, -50, -75 and -100. The release
    // happens at the end point, so it adds no further movement.
    void altDrag(float dy, juce::ModifierKeys mods, int steps = 4)
    {
        const auto start = sliderCentre();
        mouse.press(slider(), start, mods);
        for (int i = 1; i <= steps; ++i)
            mouse.drag(slider(), start.translated(0.0f, dy * static_cast<float>(i) / static_cast<float>(steps)), mods);
        mouse.release(slider(), start.translated(0.0f, dy), mods);
    }

    // The order matters: the knob refers to the processor and the mouse to the window, so each is
    // declared after what it uses and destroyed before it.
    test::TestProcessor processor;
    ambient::LookAndFeel lookAndFeel { 0xffb285f5 };
    juce::Component window;
    ambient::Knob knob { processor, "level", "" };
    test::DesktopMouse mouse { window };
};

// 200 px cover the full range of 0 to 0.5, so 100 px give 0.25, and Shift makes that five times
// finer, 0.05. The ends clamp: 300 px would give 0.75 but stop at 0.5, and 0.1 less 0.5 stops at
// 0. A drag adds to the range it starts from: 0.2 plus 40 px is 0.3.
TEST_F(KnobOnDesktop, AltDragSetsTheVaryRange)
{
    ASSERT_TRUE(mouse.isReady());
    struct Case
    {
        const char* name;
        float startRange, dy;
        juce::ModifierKeys mods;
        float expected;
    };
    const Case cases[] = {
        { "100 px up", 0.0f, -100.0f, alt, 0.25f },
        { "100 px up with Shift", 0.0f, -100.0f, altShift, 0.05f },
        { "past 200 px", 0.0f, -300.0f, alt, 0.5f },
        { "down below 0", 0.1f, 200.0f, alt, 0.0f },
        { "from a range", 0.2f, -40.0f, alt, 0.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor.getVaryModulator().setRange(slot(), c.startRange);
        // A value away from the default of 5, so that both a moved value and an accidental reset
        // would show.
        level().setValueNotifyingHost(level().convertTo0to1(3.0f));
        altDrag(c.dy, c.mods);
        EXPECT_NEAR(range(), c.expected, 1e-5);
        EXPECT_NEAR(static_cast<double>(slider().getProperties()[tw::keys::varyRange]), c.expected, 1e-5);
        EXPECT_FLOAT_EQ(levelValue(), 3.0f); // the value never moves during a range drag
        EXPECT_FALSE(slider().isRangeDragging());
    }
}

// With no modifiers the same gesture belongs to the value: 60 px upwards raise it above its
// default of 5, and the range set beforehand stays.
TEST_F(KnobOnDesktop, APlainDragMovesTheValueNotTheRange)
{
    ASSERT_TRUE(mouse.isReady());
    processor.getVaryModulator().setRange(slot(), 0.2f);
    altDrag(-60.0f, {});
    EXPECT_GT(levelValue(), 5.0f);
    EXPECT_FLOAT_EQ(range(), 0.2f);
}

// Alt decides which of the two is reset, and the other must survive. The value 3 set at the start
// carries over into the second half, where the plain double-click takes it back to 5.
TEST_F(KnobOnDesktop, DoubleClicksResetEitherTheRangeOrTheValue)
{
    ASSERT_TRUE(mouse.isReady());
    processor.getVaryModulator().setRange(slot(), 0.3f);
    level().setValueNotifyingHost(level().convertTo0to1(3.0f));

    mouse.doubleClick(slider(), sliderCentre(), alt);
    EXPECT_FLOAT_EQ(range(), 0.0f);
    EXPECT_FLOAT_EQ(levelValue(), 3.0f);

    // The Alt double-click has just cleared the range, so it is set again to show that the plain
    // one leaves it alone.
    processor.getVaryModulator().setRange(slot(), 0.3f);
    mouse.doubleClick(slider(), sliderCentre());
    EXPECT_FLOAT_EQ(levelValue(), 5.0f);
    EXPECT_FLOAT_EQ(range(), 0.3f);
}

// Ten moves within one press and release must add a single history position, not one for each
// move.
TEST_F(KnobOnDesktop, OneAltDragIsOneUndoStep)
{
    ASSERT_TRUE(mouse.isReady());
    const auto before = processor.getHistoryPosition();
    altDrag(-100.0f, alt, 10);
    EXPECT_EQ(processor.getHistoryPosition(), before + 1);
    EXPECT_FLOAT_EQ(range(), 0.25f);

    // The range is part of the undo state: undo goes back to the fixture's first snapshot, where
    // it was 0.
    processor.undo();
    EXPECT_FLOAT_EQ(range(), 0.0f);
    processor.redo();
    EXPECT_FLOAT_EQ(range(), 0.25f);
}

TEST_F(KnobOnDesktop, AltClickOnControlsWithoutVaryIsAnOrdinaryClick)
{
    ASSERT_TRUE(mouse.isReady());
    // Both controls are local, so they are destroyed before the fixture's window; a JUCE component
    // leaves its parent when it is destroyed.
    ambient::ParamButton hold(processor, "hold", "");
    tw::ChoiceButtons shape({ "a", "b", "c" }, false);
    window.addAndMakeVisible(hold);
    window.addAndMakeVisible(shape);
    hold.setBounds(10, 10, 80, 24);
    shape.setBounds(10, 50, 120, 24);
    shape.attach(*processor.getParameterState().getParameter("shape"), "");

    mouse.click(hold, { 40.0f, 12.0f }, alt);
    EXPECT_TRUE(hold.getToggleState());
    EXPECT_GT(processor.getParameterState().getParameter("hold")->getValue(), 0.5f);

    mouse.click(shape.getButton(2), { 20.0f, 12.0f }, alt);
    EXPECT_EQ(shape.getSelected(), 2);
    EXPECT_FLOAT_EQ(processor.getParameterState().getParameter("shape")->convertFrom0to1(
                        processor.getParameterState().getParameter("shape")->getValue()),
                    2.0f);
}

// At rest the caption is the parameter's name, under the mouse it is the value, and with Alt held
// it is the range, provided there is one. The colour changes along with the text.
TEST_F(KnobOnDesktop, CaptionFollowsMouseAndAlt)
{
    ASSERT_TRUE(mouse.isReady());
    // Asks the slider for its own text, so the test does not depend on how values are formatted.
    const auto valueText = [this] { return slider().getTextFromValue(slider().getValue()); };
    EXPECT_EQ(knob.getLabel().getText(), "Level");

    mouse.move(slider(), sliderCentre());
    EXPECT_EQ(knob.getLabel().getText(), valueText());
    EXPECT_EQ(knob.getLabel().findColour(juce::Label::textColourId).getARGB(), tw::palette::cream);

    mouse.leave();
    EXPECT_EQ(knob.getLabel().getText(), "Level");
    EXPECT_EQ(knob.getLabel().findColour(juce::Label::textColourId).getARGB(), tw::palette::labelText);

    mouse.move(slider(), sliderCentre(), alt); // Alt with no range: still the value
    EXPECT_EQ(knob.getLabel().getText(), valueText());
    mouse.leave();

    processor.getVaryModulator().setRange(slot(), 0.25f);
    mouse.move(slider(), sliderCentre(), alt);
    // The two bytes are the plus-minus sign in UTF-8. The literal is split because a hex escape
    // takes in every hex digit that follows, so the 2 and 5 would otherwise become part of it.
    EXPECT_EQ(knob.getLabel().getText(), juce::String::fromUTF8("Vary \xc2\xb1" "25 %"));
    mouse.leave();
}

TEST_F(KnobOnDesktop, RangesChangedElsewhereShowWithin66Ms)
{
    auto& vary = processor.getVaryModulator();
    vary.setRange(slot(), 0.35f); // a preset, a state restore: anything but the knob
    // No mouse event reaches the knob here, so the wait covers three sync intervals to leave room
    // for a late one.
    test::pumpMessages(3 * ambient::Knob::syncIntervalMs);
    EXPECT_NEAR(static_cast<double>(slider().getProperties()[tw::keys::varyRange]), 0.35, 1e-6);

    // Records the 0.35 range as a step of its own, so undo lands on the fixture's first snapshot
    // with its range of 0.
    processor.pushUndoSnapshot();
    processor.undo();
    test::pumpMessages(3 * ambient::Knob::syncIntervalMs);
    EXPECT_NEAR(static_cast<double>(slider().getProperties()[tw::keys::varyRange]), 0.0, 1e-6);
}

// Roles 0 to 2 have sizes of their own; a role outside them, such as 3 or -1, gets those of role
// 0.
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

// Without cell metrics the knob divides its own bounds between label and dial. With them it scales
// the role's sizes by its width over the reference width that was passed in.
TEST(Knob, LaysOutFreeAndInACell)
{
    test::TestProcessor processor;
    ambient::Knob knob(processor, "level", "");

    knob.setBounds(0, 0, 80, 100); // hh = 14: the label along the bottom, the dial above it
    EXPECT_EQ(knob.getLabel().getBounds(), juce::Rectangle<int>(0, 86, 80, 14));
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(9, 23, 61, 61));
    EXPECT_NEAR(knob.getLabel().getFont().getHeight(), 0.86f * 14.0f, 0.01f);

    knob.setBounds(0, 0, 60, 40); // hh = 12 (40 / 7 < 13)
    EXPECT_EQ(knob.getLabel().getBounds(), juce::Rectangle<int>(0, 28, 60, 12));
    // The label leaves 40 - 12 = 28 px, all of which the dial takes, centred at (60 - 28) / 2 =
    // 16.
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(16, 0, 28, 28));

    knob.setCellMetrics(ambient::knobMetrics(0), 112.0f);
    knob.setBounds(0, 0, 112, 104);
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(26, 4, 60, 60));
    EXPECT_EQ(knob.getLabel().getBounds(), juce::Rectangle<int>(0, 67, 112, 14));
    // The metrics stay set, and twice the reference width doubles everything: dial 120, left edge
    // (224 - 120) / 2 = 52.
    knob.setBounds(0, 0, 224, 208);
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(52, 8, 120, 120));

    // The reference passed in is the cell's own width, so the scale is 80 / 80 = 1 and the dial
    // stays 34 instead of growing by 80 / 64.
    knob.setCellMetrics(ambient::knobMetrics(2), 80.0f); // a wider cell than the role's reference
    knob.setBounds(0, 0, 80, 76);
    EXPECT_EQ(knob.getSlider().getBounds(), juce::Rectangle<int>(23, 3, 34, 34));
}

// An empty caption falls back to the parameter's name, and a given one replaces it in the help as
// well. The slider works in the parameter's own units, here 10 to 300, not in 0..1.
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

// A wrong ID must leave a knob that can still be laid out and painted, both free and as a cell.
// Painting into an image needs no window.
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
    knob.setCellMetrics(ambient::knobMetrics(0), 80.0f);
    // New metrics do not change the bounds, so the layout is run directly before the second
    // painting.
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

    // Paints the knob at the given height and counts exact matches of the outline colour; blended
    // edge pixels do not count. The image is 110 px high, so one size serves both heights tried.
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
