// The random bar on the reverb's processor: its two arrangements, the amount as slider and as
// typed text, the Vary rate as an undo step, and the undo button's state.
#include "framework/editor/RandomBar.h"
#include "framework/processor/VaryRates.h"
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

// Finds the bar's controls from outside, by name or by type, since the tests work on the same
// child components a user does. The bar is declared after the processor, so it is destroyed first.
class RandomBarTest : public ::testing::Test
{
protected:
    template <typename Type = juce::Component>
    Type* child(const juce::String& name)
    {
        // Stops at the first child of that name; if it is of another type, the result is nullptr.
        for (auto* c : bar.getChildren())
            if (c->getName() == name)
                return dynamic_cast<Type*>(c);
        return nullptr;
    }
    template <typename Type>
    Type* childOfType()
    {
        for (auto* c : bar.getChildren())
            if (auto* typed = dynamic_cast<Type*>(c))
                return typed;
        return nullptr;
    }

    halcyra::Halcyra processor;
    ambient::RandomBar bar { processor };
};

struct Span
{
    const char* name;
    int x, w;
};

TEST_F(RandomBarTest, PlainArrangementFromTheLeft)
{
    bar.setBounds(0, 0, 300, 24);
    // "redo" ends at 48, a gap of 12 puts "Random" at 60 to 132, and after a gap of 8 the slider
    // takes the remaining 160.
    for (const auto& s : { Span { "undo", 0, 24 }, Span { "redo", 24, 24 }, Span { "Random", 60, 72 } })
        EXPECT_EQ(child(s.name)->getBounds(), juce::Rectangle<int>(s.x, 0, s.w, 24)) << s.name;
    EXPECT_EQ(childOfType<juce::Slider>()->getBounds(), juce::Rectangle<int>(140, 0, 160, 24));
}

TEST_F(RandomBarTest, LayoutArrangementPutsTheRateFirstAndTheAmountLast)
{
    bar.useLayout();
    bar.setBounds(0, 0, 400, 22);
    EXPECT_FALSE(childOfType<juce::Slider>()->isVisible());
    EXPECT_EQ(childOfType<juce::ComboBox>()->getBounds(), juce::Rectangle<int>(0, 0, 88, 22));
    // The rate box ends at 88. The buttons follow after a gap of 4, and "Random" gets what lies
    // between them and the label, 139 to 361, with 3 pixels free on each side.
    for (const auto& s : { Span { "undo", 92, 22 }, Span { "redo", 114, 22 }, Span { "Random", 139, 222 } })
        EXPECT_EQ(child(s.name)->getBounds(), juce::Rectangle<int>(s.x, 0, s.w, 22)) << s.name;
    auto* label = childOfType<juce::Label>();
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(364, 0, 36, 22));
    EXPECT_EQ(label->getText(), "30 %");
}

TEST_F(RandomBarTest, TypedAmountsAreReadAsPercentAndTextThatIsNoneKeepsTheAmount)
{
    bar.useLayout();
    auto* label = childOfType<juce::Label>();
    struct Case
    {
        const char* typed;
        float amount;
        const char* shown;
    };
    // The cases share one processor and depend on their order: "abc" keeps the 1.0 set by "150",
    // and "nan" keeps the 0.076 set by "7,6". A comma counts as a decimal point, and words after
    // the percent sign make the text invalid. The label rounds 12.6 to 13 while the amount stays
    // 0.126.
    for (const auto& c : { Case { "45", 0.45f, "45 %" }, Case { "150", 1.0f, "100 %" }, Case { "abc", 1.0f, "100 %" },
                           Case { "  +12.6 % ", 0.126f, "13 %" }, Case { "12 % more", 0.126f, "13 %" },
                           Case { "-20", 0.0f, "0 %" }, Case { "7,6", 0.076f, "8 %" }, Case { "nan", 0.076f, "8 %" } })
    {
        label->setText(c.typed, juce::sendNotification);
        EXPECT_FLOAT_EQ(processor.getRandomAmount(), c.amount) << c.typed;
        bar.refresh();
        EXPECT_EQ(label->getText(), c.shown) << c.typed;
    }
    // Too large for a float, this gives no value at all, whereas "150" is a number and is clamped
    // to 100 %.
    EXPECT_FALSE(ambient::amountFromText(juce::String::repeatedString("9", 100000)).has_value());
}

TEST_F(RandomBarTest, AZeroAmountStillMakesRandomAnUndoStep)
{
    childOfType<juce::Slider>()->setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(processor.getRandomAmount(), 0.0f);
    const auto before = processor.makeSnapshot();
    ASSERT_EQ(processor.getHistorySize(), 0);
    child<juce::Button>("Random")->triggerClick();
    test::pumpMessages(30);
    EXPECT_EQ(processor.getHistorySize(), 1); // the step, whose before and after are the same sound
    EXPECT_TRUE(ambient::BaseProcessor::isSameSound(before, processor.makeSnapshot()));
}

TEST_F(RandomBarTest, ARateChangeIsOneUndoStepAndTheSameRateNone)
{
    bar.useLayout();
    // Settles the history first, so that later counts show only what the box adds.
    processor.pushUndoSnapshot();
    auto* box = childOfType<juce::ComboBox>();
    const auto steps = processor.getHistorySize();
    // Item IDs are the rate index plus one, because JUCE uses 0 for "nothing selected". The ID
    // default + 3 below is therefore index default + 2.
    EXPECT_EQ(box->getSelectedId(), ambient::defaultVaryRateIndex + 1);
    EXPECT_EQ(box->getItemText(ambient::defaultVaryRateIndex), "Vary 1/1");

    box->setSelectedId(ambient::defaultVaryRateIndex + 1, juce::sendNotificationSync);
    EXPECT_EQ(processor.getHistorySize(), steps);
    box->setSelectedId(ambient::defaultVaryRateIndex + 3, juce::sendNotificationSync);
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), ambient::defaultVaryRateIndex + 2);
    EXPECT_EQ(processor.getHistorySize(), steps + 1);
    processor.undo();
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), ambient::defaultVaryRateIndex);
    test::pumpMessages(300); // a broadcast and a timer tick
    EXPECT_EQ(box->getSelectedId(), ambient::defaultVaryRateIndex + 1);
}

TEST_F(RandomBarTest, UndoIsDisabledAfterARestoreUntilTheSoundChanges)
{
    // Without a change before the restore, a disabled undo button would prove nothing.
    processor.randomize();
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    test::pumpMessages(300);
    EXPECT_FALSE(child("undo")->isEnabled());

    processor.getParameterState().getParameter("decay")->setValueNotifyingHost(0.1f);
    test::pumpMessages(300);
    EXPECT_TRUE(child("undo")->isEnabled());
}

} // namespace
