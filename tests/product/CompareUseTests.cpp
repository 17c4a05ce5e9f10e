// A/B compare and the mix lock as a user drives them through the editor's window: the header's
// "A | B" pair and its copy button, the padlock in the Mix knob's cell and the knob menu's
// "Lock mix", each with its help text, its undo steps and its pictures at two sizes.
#include "EditorUseFixture.h"
#include "framework/editor/KnobMenu.h"
#include "framework/editor/MixLockButton.h"
#include "support/LayoutPictures.h"

namespace
{

using test::EditorUse;
using test::settleMs;

class CompareUse : public EditorUse
{
protected:
    ambient::CompareBar& bar() { return editor->getCompareBar(); }
    juce::Button& slotButton(int slot) { return bar().getSlots().getButton(slot); }
    juce::TextButton& copyButton() { return bar().getCopyButton(); }
    ambient::MixLockButton& padlock()
    {
        auto* lock = dynamic_cast<ambient::MixLockButton*>(knob("mix").getCornerButton());
        EXPECT_NE(lock, nullptr);
        return *lock;
    }
    static int area(const juce::Component& c) { return c.getWidth() * c.getHeight(); }
    juce::String helpUnderPointer(juce::Component& target)
    {
        mouse->move(target, target.getLocalBounds().getCentre().toFloat());
        for (int i = 0; i < 30; ++i)
        {
            test::pumpMessages(40);
            if (editor->getHelpBar().getShown().name.isNotEmpty())
                break;
        }
        return editor->getHelpBar().getShown().name + ": " + editor->getHelpBar().getShown().text;
    }
};

TEST_F(CompareUse, APairSwitchesTheSoundAndTheCopyButtonCopiesEachAsAnUndoStep)
{
    ASSERT_TRUE(bar().isVisible());
    EXPECT_TRUE(slotButton(0).getToggleState());
    EXPECT_EQ(copyButton().getButtonText(), juce::String::fromUTF8("A\xe2\x86\x92" "B"));

    click(barButton("next")); // A: "Morning Haze"
    const auto morningDecay = plain("decay");
    click(slotButton(1));
    EXPECT_EQ(processor.getActiveSlot(), 1);
    EXPECT_TRUE(slotButton(1).getToggleState());
    EXPECT_EQ(shownName(), "Morning Haze") << "B starts as a copy of A";
    EXPECT_EQ(copyButton().getButtonText(), juce::String::fromUTF8("B\xe2\x86\x92" "A"));

    click(barButton("next")); // B: the next program
    const auto bName = shownName();
    const auto bDecay = plain("decay");
    ASSERT_NE(bName, "Morning Haze");
    click(slotButton(0));
    EXPECT_EQ(shownName(), "Morning Haze");
    EXPECT_FLOAT_EQ(plain("decay"), morningDecay);

    click(barButton("undo")); // the switch back to A
    EXPECT_EQ(shownName(), bName);
    EXPECT_TRUE(slotButton(1).getToggleState());
    click(barButton("redo"));
    EXPECT_TRUE(slotButton(0).getToggleState());

    click(copyButton()); // A onto B
    click(slotButton(1));
    EXPECT_EQ(shownName(), "Morning Haze");
    EXPECT_FLOAT_EQ(plain("decay"), morningDecay);
    click(barButton("undo")); // the switch
    click(barButton("undo")); // the copy
    click(slotButton(1));
    EXPECT_EQ(shownName(), bName);
    EXPECT_FLOAT_EQ(plain("decay"), bDecay);
}

TEST_F(CompareUse, TheHelpBarNamesThePairTheCopyAndThePadlock)
{
    EXPECT_TRUE(helpUnderPointer(slotButton(1)).startsWith("A/B compare: Switch between two sounds")) << helpUnderPointer(slotButton(1));
    EXPECT_EQ(helpUnderPointer(copyButton()), "Copy A to B: Make B the same sound as A (undo takes it back)");
    EXPECT_EQ(helpUnderPointer(padlock()), "Mix lock: " + ambient::MixLockButton::helpUnlocked);
    click(padlock());
    EXPECT_EQ(helpUnderPointer(padlock()), "Mix lock: " + ambient::MixLockButton::helpLocked);
}

TEST_F(CompareUse, ThePadlockKeepsTheMixThroughPresetsAndTheKnobMenuLocksToo)
{
    setPlain("mix", 100.0f); // a send bus
    click(padlock());
    EXPECT_TRUE(processor.isMixLocked());
    EXPECT_TRUE(padlock().getToggleState());

    click(barButton("next"));
    click(barButton("next"));
    EXPECT_FLOAT_EQ(plain("mix"), 100.0f);
    click(barButton("Random"));
    click(slotButton(1));
    click(barButton("next"));
    click(slotButton(0));
    click(barButton("undo"));
    EXPECT_FLOAT_EQ(plain("mix"), 100.0f);
    test::pumpMessages(300); // the edited mark is looked at four times a second
    EXPECT_FALSE(shownName().endsWith("*")) << "a kept mix is no edit of the preset";

    // The user's own mix edit still works while locked.
    auto& dial = knob("mix").getSlider();
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    mouse->press(dial, centre);
    mouse->drag(dial, centre.translated(0.0f, 40.0f));
    mouse->release(dial, centre.translated(0.0f, 40.0f));
    test::pumpMessages(settleMs);
    EXPECT_LT(plain("mix"), 99.0f);

    // The knob's menu shows the lock ticked and takes it off.
    const auto menu = ambient::KnobMenu::build(knob("mix"));
    bool ticked = false;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == ambient::KnobMenu::lockMix)
            ticked = it.getItem().text == "Lock mix" && it.getItem().isTicked;
    EXPECT_TRUE(ticked);
    ambient::KnobMenu::handle(knob("mix"), ambient::KnobMenu::lockMix);
    test::pumpMessages(settleMs);
    EXPECT_FALSE(processor.isMixLocked());
    EXPECT_FALSE(padlock().getToggleState());
    const auto decayMenu = ambient::KnobMenu::build(knob("decay"));
    for (juce::PopupMenu::MenuItemIterator it(decayMenu); it.next();)
        EXPECT_NE(it.getItem().itemID, ambient::KnobMenu::lockMix) << "only the Mix knob locks";
}

TEST_F(CompareUse, PicturesOfTheHeaderAndThePadlockAtTwoSizes)
{
    click(barButton("next"));
    click(slotButton(1));
    click(padlock());
    for (const auto scale : { 1.0f, 2.0f })
    {
        editor->setSize(juce::roundToInt(static_cast<float>(editor->getLayoutWidth()) * scale),
                        juce::roundToInt(static_cast<float>(editor->getLayoutHeight()) * scale));
        test::pumpMessages(settleMs);
        ASSERT_TRUE(bar().isVisible());
        // The pair lies between the titles and the preset bar, inside the header, overlapping nothing.
        const auto pair = bar().getBounds();
        EXPECT_FALSE(pair.intersects(editor->getPresetBar().getBounds()));
        EXPECT_FALSE(pair.intersects(editor->getRandomBar().getBounds()));
        EXPECT_LT(pair.getRight(), editor->getPresetBar().getX());
        const auto lock = padlock().getBounds();
        EXPECT_FALSE(lock.intersects(knob("mix").getSlider().getBounds()));
        EXPECT_GE(lock.getWidth(), juce::roundToInt(12.0f * scale));

        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto name = juce::String("halcyra-compare-and-lock@") + juce::String(static_cast<int>(scale)) + "x.png";
        EXPECT_TRUE(test::writeTestPicture(image, name));
        // The active B and the closed padlock are drawn lit (amber), A and an open padlock not.
        const auto litIn = [&image, this](juce::Component& c) {
            const auto area = editor->getLocalArea(&c, c.getLocalBounds());
            int amber = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto p = image.getPixelAt(x, y);
                    amber += p.getRed() > 160 && p.getGreen() > 90 && p.getGreen() < 150 && p.getBlue() < 100 ? 1 : 0;
                }
            return amber;
        };
        EXPECT_GT(litIn(slotButton(1)), area(slotButton(1)) / 3);
        EXPECT_LT(litIn(slotButton(0)), area(slotButton(0)) / 20);
        EXPECT_GT(litIn(padlock()), 6);
    }
}

} // namespace
