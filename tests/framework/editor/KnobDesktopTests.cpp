// The knob under a real pointer: the caption and the Vary range follow what the display's pointer
// is over, so these tests own the display's pointer and run alone.
#include "framework/editor/AmbientLookAndFeel.h"
#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "kit/ChoiceButtons.h"
#include "kit/Palette.h"
#include "kit/PropertyKeys.h"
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
    KnobOnDesktop()
    {
        window.setLookAndFeel(&lookAndFeel);
        window.setSize(400, 300);
        window.addAndMakeVisible(knob);
        knob.setBounds(150, 100, 80, 100);
        // The undo tests rely on this first entry: it is the state with a range of 0 that their
        // undo goes back to.
        processor.pushUndoSnapshot(); // the sound as it starts
    }
    // Runs while the members still exist, so the window lets go of the look and feel before either
    // is destroyed.
    ~KnobOnDesktop() override { window.setLookAndFeel(nullptr); }

    juce::RangedAudioParameter& level() { return *processor.getParameterState().getParameter("level"); }
    // The parameter itself holds 0..1; this gives the value in the units of "level", 0..10.
    float levelValue() { return level().convertFrom0to1(level().getValue()); }
    int slot() { return processor.getVaryModulator().indexOf("level"); }
    float range() { return processor.getVaryModulator().getRange(slot()); }
    tw::VarySlider& slider() { return knob.getSlider(); }
    juce::Point<float> sliderCentre() { return slider().getLocalBounds().getCentre().toFloat(); }

    // Presses at the slider's centre, moves by dy in equal steps and releases at the end point.
    // Negative dy is upwards. The modifiers decide what is dragged, so passing none makes this a
    // plain value drag.
    void altDrag(float dy, juce::ModifierKeys mods, int steps = 4)
    {
        const auto start = sliderCentre();
        mouse.press(slider(), start, mods);
        for (int i = 1; i <= steps; ++i)
            mouse.drag(slider(), start.translated(0.0f, dy * static_cast<float>(i) / static_cast<float>(steps)), mods);
        mouse.release(slider(), start.translated(0.0f, dy), mods);
    }

    // The order matters: the knob refers to the processor and the mouse to the window. Members are
    // destroyed in reverse, so both go before what they refer to.
    test::TestProcessor processor;
    ambient::LookAndFeel lookAndFeel { 0xffb285f5 };
    juce::Component window;
    ambient::Knob knob { processor, "level", "" };
    test::DesktopMouse mouse { window };
};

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
    // A range changes by 0.25 per 100 px, and by a fifth of that with Shift. It stays within
    // 0..0.5: 300 px up would be 0.75 and stops at 0.5, while 200 px down from 0.1 would be -0.4
    // and stops at 0. From 0.2, 40 px up adds 0.1.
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
        // 3 is not the default of 5, so both a moved value and an unwanted reset would be noticed.
        level().setValueNotifyingHost(level().convertTo0to1(3.0f));
        altDrag(c.dy, c.mods);
        EXPECT_NEAR(range(), c.expected, 1e-5);
        // The slider carries the range as a property as well, and it must agree with the
        // modulator's.
        EXPECT_NEAR(static_cast<double>(slider().getProperties()[tw::keys::varyRange]), c.expected, 1e-5);
        EXPECT_FLOAT_EQ(levelValue(), 3.0f); // the value never moves during a range drag
        EXPECT_FALSE(slider().isRangeDragging());
    }
}

TEST_F(KnobOnDesktop, APlainDragMovesTheValueNotTheRange)
{
    ASSERT_TRUE(mouse.isReady());
    processor.getVaryModulator().setRange(slot(), 0.2f);
    altDrag(-60.0f, {});
    // Only the direction is checked, from the default of 5 upwards; the distance per pixel is left
    // open.
    EXPECT_GT(levelValue(), 5.0f);
    EXPECT_FLOAT_EQ(range(), 0.2f);
}

TEST_F(KnobOnDesktop, DoubleClicksResetEitherTheRangeOrTheValue)
{
    ASSERT_TRUE(mouse.isReady());
    processor.getVaryModulator().setRange(slot(), 0.3f);
    level().setValueNotifyingHost(level().convertTo0to1(3.0f));

    mouse.doubleClick(slider(), sliderCentre(), alt);
    EXPECT_FLOAT_EQ(range(), 0.0f);
    EXPECT_FLOAT_EQ(levelValue(), 3.0f);

    // The range is set again because the Alt double-click has just cleared it. The value is still
    // 3, so the plain double-click has something to reset.
    processor.getVaryModulator().setRange(slot(), 0.3f);
    mouse.doubleClick(slider(), sliderCentre());
    EXPECT_FLOAT_EQ(levelValue(), 5.0f);
    EXPECT_FLOAT_EQ(range(), 0.3f);
}

TEST_F(KnobOnDesktop, OneAltDragIsOneUndoStep)
{
    ASSERT_TRUE(mouse.isReady());
    const auto before = processor.getHistoryPosition();
    // Ten mouse moves, so an undo step for each move instead of each drag would advance the
    // history by more than one.
    altDrag(-100.0f, alt, 10);
    EXPECT_EQ(processor.getHistoryPosition(), before + 1);
    EXPECT_FLOAT_EQ(range(), 0.25f);

    processor.undo();
    EXPECT_FLOAT_EQ(range(), 0.0f);
    processor.redo();
    EXPECT_FLOAT_EQ(range(), 0.25f);
}

TEST_F(KnobOnDesktop, AltClickOnControlsWithoutVaryIsAnOrdinaryClick)
{
    ASSERT_TRUE(mouse.isReady());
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

    // Button 2 is the third choice, "c". The parameter holds 0..1, so it is converted back before
    // it is compared with the index.
    mouse.click(shape.getButton(2), { 20.0f, 12.0f }, alt);
    EXPECT_EQ(shape.getSelected(), 2);
    EXPECT_FLOAT_EQ(processor.getParameterState().getParameter("shape")->convertFrom0to1(
                        processor.getParameterState().getParameter("shape")->getValue()),
                    2.0f);
}

TEST_F(KnobOnDesktop, CaptionFollowsMouseAndAlt)
{
    ASSERT_TRUE(mouse.isReady());
    // The expected text is asked of the slider, so the test does not depend on how values are
    // formatted.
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
    // The two bytes are the plus-minus sign in UTF-8. The literal is split after them because a
    // hex escape takes in all the hex digits that follow, and the 25 would become part of it.
    EXPECT_EQ(knob.getLabel().getText(), juce::String::fromUTF8("Vary \xc2\xb1" "25 %"));
    mouse.leave();
}

TEST_F(KnobOnDesktop, RangesChangedElsewhereShowWithin66Ms)
{
    auto& vary = processor.getVaryModulator();
    vary.setRange(slot(), 0.35f); // a preset, a state restore: anything but the knob
    // The change bypasses the knob, so it shows only once the knob next compares itself with the
    // modulator. Three intervals leave room for a late timer.
    test::pumpMessages(3 * ambient::Knob::syncIntervalMs);
    EXPECT_NEAR(static_cast<double>(slider().getProperties()[tw::keys::varyRange]), 0.35, 1e-6);

    // Records the range of 0.35 as a new step, so the undo goes back to the fixture's first
    // snapshot, where the range was 0.
    processor.pushUndoSnapshot();
    processor.undo();
    test::pumpMessages(3 * ambient::Knob::syncIntervalMs);
    EXPECT_NEAR(static_cast<double>(slider().getProperties()[tw::keys::varyRange]), 0.0, 1e-6);
}

} // namespace
