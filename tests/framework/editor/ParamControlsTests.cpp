/*
 * Checks the button and the choice box that stand for a parameter, in both directions between
 * control and parameter. The tests run the message loop after each change, because clicks and
 * updates are delivered through it. A control with an unknown parameter ID must still work on its
 * own without touching the sound.
 */
#include "framework/editor/ParamButton.h"
#include "framework/editor/ParamChoice.h"
#include "kit/PropertyKeys.h"
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

TEST(ParamButton, TogglesItsParameterBothWays)
{
    halcyra::Halcyra processor;
    auto& freeze = *processor.getParameterState().getParameter("freeze");
    ambient::ParamButton button(processor, "freeze", "");
    EXPECT_EQ(button.getButtonText(), "Freeze");
    EXPECT_TRUE(button.isAttached());
    EXPECT_EQ(button.getProperties()[tw::keys::helpText].toString(), "Hold the current cloud forever");

    // JUCE posts this click as a message, so nothing has toggled until the loop runs.
    button.triggerClick();
    test::pumpMessages(30);
    EXPECT_EQ(freeze.getValue(), 1.0f);

    freeze.setValueNotifyingHost(0.0f); // the host turns it off again
    test::pumpMessages(30);
    EXPECT_FALSE(button.getToggleState());
}

TEST(ParamButton, AnUnknownParameterTogglesWithoutEffect)
{
    halcyra::Halcyra processor;
    // Taken before the button exists, so the comparison at the end covers creating it as well as
    // clicking it.
    const auto before = processor.makeSnapshot();
    ambient::ParamButton button(processor, "nothing", "Solo");
    EXPECT_FALSE(button.isAttached());
    EXPECT_EQ(button.getButtonText(), "Solo");

    button.triggerClick();
    test::pumpMessages(30);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_TRUE(ambient::BaseProcessor::isSameSound(before, processor.makeSnapshot()));
}

// Item IDs are the choice index plus one, because JUCE uses 0 for no selection.
TEST(ParamChoice, CaptionAboveAComboBoxOfTheChoices)
{
    halcyra::Halcyra processor;
    ambient::ParamChoice choice(processor, "interval");
    auto& box = choice.getComboBox();
    ASSERT_EQ(box.getNumItems(), 5);
    EXPECT_EQ(box.getItemText(1), "+7");
    EXPECT_EQ(box.getItemId(0), 1);
    EXPECT_EQ(choice.getCaption().getText(), "Interval");
    EXPECT_EQ(box.getSelectedId(), 1);

    struct Case
    {
        int height;
        juce::Rectangle<int> caption, combo;
    };
    // The caption takes a third of the height, from 12 up to 20 px, and the box is centred in the
    // rest: at 90 the caption is 20, 70 px remain, and a box of 32 starts at 20 + (70 - 32) / 2 =
    // 39.
    const Case cases[] = {
        { 30, { 0, 0, 90, 12 }, { 0, 12, 90, 18 } },  // 30 / 3 = 10 < 13: caption 12, box min(19, 18)
        { 48, { 0, 0, 90, 16 }, { 0, 19, 90, 25 } },  // c = 16: box 25 of the 32 left
        { 90, { 0, 0, 90, 20 }, { 0, 39, 90, 32 } },  // c stops at 20
        { 8, { 0, 0, 90, 8 }, { 0, 8, 90, 0 } },      // shorter than a caption
    };
    for (const auto& c : cases)
    {
        choice.setBounds(0, 0, 90, c.height);
        EXPECT_EQ(choice.getCaption().getBounds(), c.caption) << c.height;
        EXPECT_EQ(box.getBounds(), c.combo) << c.height;
    }

    box.setSelectedId(4); // "+24", index 3, through the attachment
    test::pumpMessages(30);
    auto& interval = *processor.getParameterState().getParameter("interval");
    EXPECT_FLOAT_EQ(interval.convertFrom0to1(interval.getValue()), 3.0f);
}

} // namespace
