/*
 * Checks a row of three buttons tied to a choice parameter in both directions: parameter changes
 * move the selection, and clicks write to the parameter. The fixture owns the parameter and the
 * row and records the row's onChange calls, while a listener counts what arrives at the parameter.
 * Clicks and changes made on another thread travel through the message queue, so those tests pump
 * messages before they look at the result.
 */
#include "kit/ChoiceButtons.h"
#include "kit/PropertyKeys.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

// Counts what reaches a parameter: value changes and gestures.
struct ParameterSpy : juce::AudioProcessorParameter::Listener
{
    // Listens for as long as it lives and keeps only a reference, so the parameter has to outlive
    // it. A local spy on the fixture's parameter meets that.
    explicit ParameterSpy(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~ParameterSpy() override { parameter.removeListener(this); }
    void parameterValueChanged(int, float) override { ++changes; }
    // Only the start of a gesture counts, so a begin and end pair adds 1, not 2.
    void parameterGestureChanged(int, bool starting) override { gestures += starting ? 1 : 0; }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, gestures = 0;
};

class Choices : public ::testing::Test
{
protected:
    Choices()
    {
        choices.onChange = [this](int index, bool state) { changes.push_back({ index, state }); };
        choices.setBounds(0, 0, 100, 24);
    }

    // Hands out the base class because AudioParameterChoice makes getValue private, while the base
    // leaves it public.
    juce::RangedAudioParameter& shape() { return parameter; }

    void clickButton(int index)
    {
        // triggerClick only posts the click; nothing has changed until the messages are pumped.
        choices.getButton(index).triggerClick();
        test::pumpMessages(30);
    }

    // A parameter of its own: the kit knows parameters, not processors.
    juce::AudioParameterChoice parameter { juce::ParameterID("shape", 1), "Shape", juce::StringArray { "a", "b", "c" }, 0 };
    // Declared after the parameter and so destroyed before it: an attached row never outlives the
    // parameter it follows.
    tw::ChoiceButtons choices { { "a", "b", "c" }, false };
    std::vector<std::pair<int, bool>> changes;
};

TEST_F(Choices, EqualSharesSpreadTheRounding)
{
    // The ideal edges 33.33, 66.67 and 100 round to 33, 67 and 100, which gives these widths.
    // Three widths of 33 would leave a pixel over at the right.
    const int expected[] = { 33, 34, 33 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(choices.getButton(i).getWidth(), expected[i]) << i;
    EXPECT_EQ(choices.getButton(2).getRight(), 100);

    using E = juce::Button::ConnectedEdgeFlags;
    EXPECT_EQ(choices.getButton(0).getConnectedEdgeFlags(), E::ConnectedOnRight);
    EXPECT_EQ(choices.getButton(1).getConnectedEdgeFlags(), E::ConnectedOnLeft | E::ConnectedOnRight);
    EXPECT_EQ(choices.getButton(2).getConnectedEdgeFlags(), E::ConnectedOnLeft);
    EXPECT_TRUE(static_cast<bool>(choices.getButton(1).getProperties()[tw::keys::compactChoice]));
}

TEST_F(Choices, StartsOnTheFirstChoiceThenShowsTheParameter)
{
    EXPECT_EQ(choices.getSelected(), 0);
    EXPECT_TRUE(choices.getButton(0).getToggleState());
    EXPECT_FALSE(choices.viewValue("anything").has_value()); // not attached: no value

    // Set before attaching, so the row has to fetch the current value itself; no later change will
    // tell it. Choice 1 of 0 to 2 is 0.5 in the host's range.
    shape().setValueNotifyingHost(shape().convertTo0to1(1.0f));
    choices.attach(shape(), "");
    EXPECT_EQ(choices.getSelected(), 1);
    EXPECT_EQ(choices.viewValue("anything"), 1);
    EXPECT_EQ(choices.getProperties()[tw::keys::parameterID].toString(), "shape");
    // The empty cell name passed to attach falls back to the parameter's ID.
    EXPECT_EQ(choices.getProperties()[tw::keys::layoutCell].toString(), "shape");
    EXPECT_EQ(static_cast<int>(choices.getProperties()[tw::keys::choiceValue]), 1);

    choices.addKey("third", 2);
    // A key added for choice 2 answers 0 while choice 1 is selected, whereas a key that was never
    // added gives the selected index.
    EXPECT_EQ(choices.viewValue("third"), 0);
}

TEST_F(Choices, AutomationSelectsWithoutCallingOnChange)
{
    choices.attach(shape(), "shapeCell");
    shape().setValueNotifyingHost(shape().convertTo0to1(2.0f));
    // No messages are pumped first: a change made on the message thread has to show at once.
    EXPECT_EQ(choices.getSelected(), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(choices.getButton(i).getToggleState(), i == 2) << i;
    EXPECT_TRUE(changes.empty());

    // From a host thread the change arrives on the message thread.
    std::thread host([this] { shape().setValueNotifyingHost(shape().convertTo0to1(1.0f)); });
    // Joined before pumping, so the host's write is complete and only its delivery is still to
    // come.
    host.join();
    test::pumpMessages(30);
    EXPECT_EQ(choices.getSelected(), 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Choices, AClickWritesOneGestureAndReselectingWritesNothing)
{
    choices.attach(shape(), "");
    ParameterSpy spy(shape());

    clickButton(2);
    EXPECT_FLOAT_EQ(shape().convertFrom0to1(shape().getValue()), 2.0f);
    EXPECT_EQ(spy.gestures, 1);
    EXPECT_EQ(choices.getSelected(), 2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(2, true));

    // Only the difference matters, as the first click may notify more than once.
    const auto changesBefore = spy.changes;
    clickButton(2); // JUCE flips the button off; the radio step turns it on again
    EXPECT_TRUE(choices.getButton(2).getToggleState());
    EXPECT_EQ(spy.changes, changesBefore);
    EXPECT_EQ(spy.gestures, 1);
}

TEST_F(Choices, OutOfRangeSelectsNothing)
{
    choices.setSelected(7);
    // Index 7 has to leave all three buttons off, not be pulled back to the last one.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(choices.getButton(i).getToggleState());
    choices.setSelected(-1);
    EXPECT_EQ(static_cast<int>(choices.getProperties()[tw::keys::choiceValue]), -1);
}

} // namespace
