// The knob's context menu as a user reaches it: a right-click, Shift+F10 or the context-menu key
// on a focused knob; the Vary range set from it in steps and by "Adjust..." and a plain drag (the
// way that works where the window manager keeps Alt+drag); reset and typing; the host's items.
// Also: a click on a knob gives it the arrow keys.
#include "EditorUseFixture.h"
#include "framework/editor/KnobMenu.h"
#include "support/LayoutPictures.h"

#include <X11/keysym.h>

namespace
{

using test::EditorUse;
using test::openMenuWindow;
using test::settleMs;

// Picks the menu's n-th selectable item (from 1) with the keys, as a keyboard user would.
void chooseItem(juce::Component& menu, int n)
{
    for (int i = 0; i < n; ++i)
        menu.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
    menu.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    test::pumpMessages(100);
}

juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            texts.add(it.getItem().text);
    return texts;
}

// Selectable positions of the knob menu's items (the section header is passed over).
constexpr int varyOffItem = 1, quarterItem = 4, adjustItem = 6, resetItem = 7;

class KnobMenuUse : public EditorUse
{
protected:
    float range(const char* id)
    {
        auto& vary = processor.getVaryModulator();
        return vary.getRange(vary.indexOf(id));
    }

    // The window takes the system's focus; the focus changes the last test's windows left
    // queued arrive before the test goes on.
    void focusWindow()
    {
        ASSERT_TRUE(mouse->focusWindow());
        test::pumpMessages(250);
    }

    juce::Component* rightClick(ambient::Knob& k)
    {
        auto& dial = k.getSlider();
        mouse->click(dial, dial.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier);
        test::pumpMessages(150);
        return openMenuWindow(*editor);
    }
};

TEST_F(KnobMenuUse, ARightClickSetsTheVaryRangeInStepsAsOneUndoStep)
{
    auto& decay = knob("decay");
    const auto plusMinus = juce::String::fromUTF8("Vary \xc2\xb1");
    juce::StringArray expected { "Vary range", "Vary off", plusMinus + "5 %", plusMinus + "10 %", plusMinus + "25 %",
                                 plusMinus + "50 %", "Adjust...", "Reset to default", "Type a value..." };
    EXPECT_EQ(itemTexts(ambient::KnobMenu::build(decay)), expected);

    const auto value = parameter("decay").getValue();
    auto* menu = rightClick(decay);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(&menu->getLookAndFeel(), &editor->getLookAndFeel());
    EXPECT_TRUE(test::writeTestPicture(test::pictureWithMenu(*editor, *menu), "halcyra-knob-menu.png"));

    chooseItem(*menu, quarterItem);
    EXPECT_EQ(openMenuWindow(*editor), nullptr);
    EXPECT_FLOAT_EQ(range("decay"), 0.25f);
    EXPECT_EQ(parameter("decay").getValue(), value); // the value stays where it was
    EXPECT_TRUE(ambient::KnobMenu::build(decay).containsAnyActiveItems());

    menu = rightClick(decay);
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, varyOffItem);
    EXPECT_EQ(range("decay"), 0.0f);
    processor.undo();
    EXPECT_FLOAT_EQ(range("decay"), 0.25f);
    processor.undo();
    EXPECT_EQ(range("decay"), 0.0f);
}

TEST_F(KnobMenuUse, AdjustArmsOnePlainDragForTheRange)
{
    auto& size = knob("size");
    auto& dial = size.getSlider();
    const auto value = parameter("size").getValue();
    auto* menu = rightClick(size);
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, adjustItem);
    EXPECT_TRUE(dial.isRangeDragArmed());
    EXPECT_TRUE(size.captionText().startsWith("Vary")) << size.captionText();

    // No modifier: 100 px up is a range of 0.25, and the value does not move.
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    mouse->press(dial, centre);
    for (int step = 1; step <= 10; ++step)
        mouse->drag(dial, centre - juce::Point<float>(0.0f, 10.0f * static_cast<float>(step)));
    mouse->release(dial, centre - juce::Point<float>(0.0f, 100.0f));
    test::pumpMessages(settleMs);
    EXPECT_NEAR(range("size"), 0.25f, 1.0e-4f);
    EXPECT_EQ(parameter("size").getValue(), value);
    EXPECT_FALSE(dial.isRangeDragArmed());

    // Once only: the next drag moves the value again.
    mouse->press(dial, centre);
    for (int step = 1; step <= 5; ++step)
        mouse->drag(dial, centre - juce::Point<float>(0.0f, 10.0f * static_cast<float>(step)));
    mouse->release(dial, centre - juce::Point<float>(0.0f, 50.0f));
    test::pumpMessages(settleMs);
    EXPECT_GT(parameter("size").getValue(), value);
    EXPECT_NEAR(range("size"), 0.25f, 1.0e-4f);
    processor.undo(); // the value drag
    processor.undo(); // the range drag
    EXPECT_EQ(range("size"), 0.0f);
}

TEST_F(KnobMenuUse, TheKeyboardOpensItAndResetAndTypingWorkFromIt)
{
    focusWindow();
    auto& mix = knob("mix");
    setPlain("mix", 77.0f);
    mix.getSlider().grabKeyboardFocus();
    test::pumpMessages(settleMs);

    mouse->key(juce::KeyPress(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0));
    test::pumpMessages(150);
    auto* menu = openMenuWindow(*editor);
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, resetItem);
    EXPECT_NEAR(plain("mix"), 40.0f, 1.0e-3f);
    EXPECT_TRUE(mix.getSlider().hasKeyboardFocus(false)); // back where the user was
    processor.undo();
    EXPECT_NEAR(plain("mix"), 77.0f, 1.0e-3f);
}

// The context-menu key reaches no key handler, only a key state: it comes from the display's own
// keyboard here, to the window that holds the system's focus.
TEST_F(KnobMenuUse, TheContextMenuKeyOpensItOnTheFocusedKnob)
{
    focusWindow();
    auto& mix = knob("mix");
    mix.getSlider().grabKeyboardFocus();
    test::pumpMessages(settleMs);
    test::DesktopMouse::pressDisplayKey(XK_Menu);
    test::pumpMessages(150);
    auto* menu = openMenuWindow(*editor);
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, resetItem + 1); // "Type a value..."
    auto& entry = mix.getValueEntry();
    ASSERT_TRUE(entry.isOpen());
    mouse->type("12.5");
    mouse->key(juce::KeyPress(juce::KeyPress::returnKey));
    test::pumpMessages(settleMs);
    EXPECT_NEAR(plain("mix"), 12.5f, 1.0e-3f);
}

TEST_F(KnobMenuUse, AClickOnAKnobGivesItTheArrowKeys)
{
    focusWindow();
    auto& dial = knob("diffusion").getSlider();
    click(dial);
    EXPECT_TRUE(dial.hasKeyboardFocus(false));
    const auto before = parameter("diffusion").getValue();
    mouse->key(juce::KeyPress(juce::KeyPress::upKey));
    test::pumpMessages(settleMs);
    EXPECT_NEAR(parameter("diffusion").getValue(), before + 0.01f, 1.0e-4f);
}

// A host that offers items for the parameter (automation, MIDI learn) gets them in the menu;
// choosing one runs the host's action.
struct LearningHost : juce::AudioProcessorEditorHostContext
{
    struct Menu : juce::HostProvidedContextMenu
    {
        explicit Menu(int& c) : chosen(c) {}
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu menu;
            menu.addItem("Learn MIDI CC", true, false, [&count = chosen] { ++count; });
            return menu;
        }
        void showNativeMenu(juce::Point<int>) const override {}
        int& chosen;
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter(const juce::AudioProcessorParameter* p) const override
    {
        asked = p;
        return std::make_unique<Menu>(chosen);
    }

    mutable const juce::AudioProcessorParameter* asked = nullptr;
    mutable int chosen = 0;
};

TEST_F(KnobMenuUse, TheHostsOwnItemsFollowOurs)
{
    LearningHost host;
    editor->setHostContext(&host);
    auto& decay = knob("decay");
    EXPECT_TRUE(itemTexts(ambient::KnobMenu::build(decay)).contains("Learn MIDI CC"));
    EXPECT_EQ(host.asked, &parameter("decay"));

    auto* menu = rightClick(decay);
    ASSERT_NE(menu, nullptr);
    chooseItem(*menu, resetItem + 2);
    EXPECT_EQ(host.chosen, 1);
    editor->setHostContext(nullptr);
}

} // namespace
