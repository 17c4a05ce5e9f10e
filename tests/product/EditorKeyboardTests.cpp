// The reverb's editor without a mouse: Tab walks every control in reading order, keys operate
// each kind of control as one undo step with a host gesture, undo and redo from anywhere, the
// accessibility tree reads every control completely, the help bar follows the focus, and the
// focus ring shows only when the keyboard moved the focus. Keys go through the editor's window.
#include "EditorUseFixture.h"
#include "framework/editor/MixLockButton.h"
#include "framework/editor/RandomAmountLabel.h"
#include "kit/ChoiceButtons.h"
#include "kit/KeyboardFocus.h"
#include "kit/PropertyKeys.h"
#include "support/LayoutPictures.h"

namespace
{

using test::settleMs;

// Keys are sent through the window, the focus is then read back under a readable name, and the
// outcome is checked in the processor, the accessibility tree or a picture. The tests share the
// names given by nameOf, so what tabTo looks for, what readingOrder lists and what a failure
// prints are the same words.
class EditorKeys : public test::EditorUse
{
protected:
    // The base set-up has to come first, since the mouse used here belongs to it. If the window
    // doesn't take the focus, the failed assertion makes GoogleTest skip the test body, so no test
    // runs with keys going nowhere.
    void SetUp() override
    {
        test::EditorUse::SetUp();
        ASSERT_TRUE(mouse->focusWindow());
    }

    // A control as a user would name it: its parameter, its bar button, or its section's dice.
    juce::String nameOf(juce::Component* c)
    {
        if (c == nullptr)
            return "(nothing)";
        if (c == editor.get())
            return "editor";
        if (c == editor->findComponent("tail"))
            return "tail";
        // The order of these checks matters. Dice, the mix lock and the tail are recognised before
        // the walk up the parents below, which would otherwise give them the parameter name of any
        // ancestor that carries one.
        for (const auto& [cell, button] : editor->getSectionDice().getDice())
            if (button.get() == c)
                return "dice " + cell;
        if (dynamic_cast<ambient::MixLockButton*>(c) != nullptr)
            return "mix lock";
        // The focus may sit on an inner part of a control, so the walk climbs until some level
        // carries a parameter ID. A missing property reads as an empty string and the climb goes
        // on. It stops short of the editor, and a control without any ID falls through to the type
        // checks and at last to its component name.
        for (auto* level = c; level != nullptr && level != editor.get(); level = level->getParentComponent())
            if (const auto id = level->getProperties()[tw::keys::parameterID].toString(); id.isNotEmpty())
                return id;
        if (dynamic_cast<juce::ComboBox*>(c) != nullptr)
            return "rate";
        if (dynamic_cast<ambient::RandomAmountLabel*>(c) != nullptr)
            return "amount";
        return c->getName();
    }

    // JUCE keeps one focused component for the whole process, so this also reports a focus that
    // has left the editor; with none at all it gives "(nothing)".
    juce::String focused() { return nameOf(juce::Component::getCurrentlyFocusedComponent()); }

    // Pumps messages after the key, so that work the key has posted is done before the caller
    // looks at the result. A test that sent keys directly would have to wait for itself.
    void press(int keyCode, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        mouse->key(juce::KeyPress(keyCode, mods, character));
        test::pumpMessages(settleMs);
    }

    // Tabs from wherever the focus is until `name` has it; false after a full round without it.
    bool tabTo(const juce::String& name)
    {
        // The limit of 40 must stay above the number of Tab stops, 31 with every control enabled,
        // or a control late in the order could be reported as missing. The focus is checked before
        // the first Tab, so a control that already has it isn't left and walked round to again.
        for (int i = 0; i < 40; ++i)
        {
            if (focused() == name)
                return true;
            press(juce::KeyPress::tabKey);
        }
        return false;
    }

    // Two undoable edits and one undo, so that undo and redo both can act (and take the focus).
    void enableUndoAndRedo()
    {
        setPlain("shimmer", 40.0f); // the interval strip is enabled while shimmer is on
        // Blur goes to 10, then to 20, and the undo brings it back to 10: one step is left to undo
        // and one to redo. With either missing, that button would be passed over and the walks
        // compared with readingOrder would fail.
        processor.performUndoable([this] { setPlain("blur", 10.0f); });
        processor.performUndoable([this] { setPlain("blur", 20.0f); });
        processor.undo();
        editor->tick();
        test::pumpMessages(300); // the random bar refreshes on the broadcast
    }

    // JUCE returns null for a component that is not accessible, so the tests assert on the result
    // wherever a missing reader is a likely failure.
    juce::AccessibilityHandler* readerOf(juce::Component& c) { return c.getAccessibilityHandler(); }
};

// Counts the host gestures a parameter announces.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    // Listens from construction to destruction, so the parameter has to outlive the counter. The
    // tests keep it as a local, which goes before the fixture's processor does.
    explicit GestureCount(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~GestureCount() override { parameter.removeListener(this); }
    void parameterValueChanged(int, float) override {}
    // Begins and ends are counted apart, so a gesture left open shows up as two unequal numbers.
    void parameterGestureChanged(int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
};

// The names are those nameOf returns, in the order Tab must visit them. The screen reader test
// uses the same list, so a control added to the editor or moved within it has to be added or moved
// here once for both. The full list holds only while shimmer is on and undo and redo are both
// possible.
const juce::StringArray readingOrder { "compare", "copy",    "prev",   "preset",   "next",      "save",     "rate",
                                       "undo",   "redo",     "Random",    "amount",   "dice decay-section$dice",
                                       "decay",  "blur",     "shimmer",   "interval", "freeze",
                                       "dice space$dice", "size", "predelay", "diffusion", "dice tone$dice",
                                       "damping", "lowcut",  "highcut",   "dice motion$dice", "flutter",
                                       "mod",    "mix",      "mix lock", "output" };

//==============================================================================
TEST_F(EditorKeys, TabWalksEveryControlInReadingOrderAndRoundAgain)
{
    enableUndoAndRedo();
    editor->grabKeyboardFocus(); // as the window gives it

    juce::StringArray walked;
    // One press more than there are names: 32 presses for 31 controls. The last one must land on
    // "compare" again, which proves that the order wraps round instead of stopping or leaving the
    // editor.
    for (int i = 0; i < readingOrder.size() + 1; ++i)
    {
        press(juce::KeyPress::tabKey);
        walked.add(focused());
    }
    // Comparing the joined text makes a failure print the whole walk, so a swapped or missing
    // control can be seen in its surroundings.
    EXPECT_EQ(walked.joinIntoString(", "), readingOrder.joinIntoString(", ") + ", compare");

    press(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(focused(), "output"); // backwards round the end, still inside the editor
    press(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(focused(), "mix lock");

    // Controls that cannot act are passed over: the interval strip without shimmer.
    setPlain("shimmer", 0.0f);
    editor->tick();
    ASSERT_TRUE(tabTo("shimmer"));
    // In readingOrder the interval strip stands between shimmer and freeze, so a single Tab that
    // reaches freeze proves the strip was skipped.
    press(juce::KeyPress::tabKey);
    EXPECT_EQ(focused(), "freeze");
}

//==============================================================================
TEST_F(EditorKeys, KnobKeysStepResetAndSetVaryEachAsOneUndoStepWithAGesture)
{
    auto& slider = knob("size").getSlider();
    ASSERT_TRUE(tabTo("size"));
    GestureCount gestures(parameter("size"));

    struct Case
    {
        const char* what;
        int key;
        juce::ModifierKeys mods;
        float expected; // plain value of size (10..300 %) after the key
    };
    // The rows run in sequence on one knob, each starting from the value the last one left, so
    // they can't be reordered alone. The range is 290 wide: a hundredth is 2.9, giving 100, 102.9,
    // 105.8; a thousandth is 0.29, giving 105.51; left gives 102.61; a tenth is 29, giving 131.61
    // and back.
    const Case cases[] = {
        { "up: a hundredth", juce::KeyPress::upKey, {}, 102.9f },
        { "right: the same", juce::KeyPress::rightKey, {}, 105.8f },
        { "shift+down: a thousandth", juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 105.51f },
        { "left", juce::KeyPress::leftKey, {}, 102.61f },
        { "page up: a tenth", juce::KeyPress::pageUpKey, {}, 131.61f },
        { "page down", juce::KeyPress::pageDownKey, {}, 102.61f },
        { "end: the maximum", juce::KeyPress::endKey, {}, 300.0f },
        { "home: the default", juce::KeyPress::homeKey, {}, 100.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto steps = processor.getHistoryPosition();
        const auto begins = gestures.begins;
        press(c.key, c.mods);
        // The tolerance of 0.02 is far below the smallest step of 0.29, so a wrong step size can't
        // pass as rounding.
        EXPECT_NEAR(plain("size"), c.expected, 0.02f);
        EXPECT_EQ(processor.getHistoryPosition(), steps + 1);
        EXPECT_EQ(gestures.begins, begins + 1);
        // Equal counts after each key mean that the gesture is closed within the press. A host
        // recording automation would otherwise take the knob as still held.
        EXPECT_EQ(gestures.ends, gestures.begins);
    }

    // At the default already, Home changes nothing and records nothing.
    const auto steps = processor.getHistoryPosition();
    press(juce::KeyPress::homeKey);
    EXPECT_EQ(processor.getHistoryPosition(), steps);

    // Alt with the arrows sets the Vary range, 1 % a press (10 % with the page keys), one step each.
    auto& vary = processor.getVaryModulator();
    // The modulator addresses parameters by index, and its ranges are fractions: 0.11 is 11 %.
    const auto slot = vary.indexOf("size");
    press(juce::KeyPress::upKey, juce::ModifierKeys::altModifier);
    press(juce::KeyPress::pageUpKey, juce::ModifierKeys::altModifier);
    EXPECT_NEAR(vary.getRange(slot), 0.11f, 1.0e-6f);
    // Counted from before the Home press above, so the sum is right only because that press
    // recorded nothing. The two steps are the arrow (0.01) and the page key (0.10 more).
    EXPECT_EQ(processor.getHistoryPosition(), steps + 2);
    EXPECT_NEAR(plain("size"), 100.0f, 1.0e-3f); // the value stays
    press(juce::KeyPress::downKey, juce::ModifierKeys::altModifier);
    EXPECT_NEAR(vary.getRange(slot), 0.10f, 1.0e-6f);

    // Undo, redo from anywhere in the editor.
    press('z', juce::ModifierKeys::commandModifier);
    // The range went 0.01, 0.11, 0.10. Undo returns to 0.11, shifted Z redoes to 0.10, undo gives
    // 0.11 once more, and Y, the second redo key, ends at 0.10.
    EXPECT_NEAR(vary.getRange(slot), 0.11f, 1.0e-6f);
    press('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR(vary.getRange(slot), 0.10f, 1.0e-6f);
    press('z', juce::ModifierKeys::commandModifier);
    press('y', juce::ModifierKeys::commandModifier);
    EXPECT_NEAR(vary.getRange(slot), 0.10f, 1.0e-6f);
    // Undo and redo restore the settings without moving the focus, so the user can go on turning
    // the same knob.
    EXPECT_TRUE(slider.hasKeyboardFocus(false));
}

// The focus passes from the slider to the text field and back. Return commits, Escape discards,
// and Tab closes the field and moves on; in all three cases the field must not keep the focus, or
// the next key would go to the wrong place.
TEST_F(EditorKeys, ReturnOnAKnobTypesAValueAndGivesTheFocusBack)
{
    auto& size = knob("size");
    ASSERT_TRUE(tabTo("size"));
    press(juce::KeyPress::returnKey);
    ASSERT_TRUE(size.getValueEntry().isOpen());
    EXPECT_TRUE(size.getValueEntry().getField()->hasKeyboardFocus(false));

    const auto steps = processor.getHistoryPosition();
    mouse->type("150");
    press(juce::KeyPress::returnKey);
    EXPECT_FALSE(size.getValueEntry().isOpen());
    EXPECT_NEAR(plain("size"), 150.0f, 0.01f);
    // The whole entry is one undo step, not one for each typed character.
    EXPECT_EQ(processor.getHistoryPosition(), steps + 1);
    EXPECT_TRUE(size.getSlider().hasKeyboardFocus(false));

    // Escape cancels and keeps the place too; Tab from the field goes on to the next control.
    press(juce::KeyPress::returnKey);
    mouse->type("20");
    press(juce::KeyPress::escapeKey);
    EXPECT_NEAR(plain("size"), 150.0f, 0.01f);
    EXPECT_EQ(focused(), "size");
    press(juce::KeyPress::returnKey);
    press(juce::KeyPress::tabKey);
    // Tab continues from the knob's own place in the order, not from that of the temporary field,
    // so the next stop after size is predelay.
    EXPECT_EQ(focused(), "predelay");
    EXPECT_FALSE(size.getValueEntry().isOpen());
}

//==============================================================================
TEST_F(EditorKeys, ChoicesAndButtonsAnswerTheirKeysAsOneUndoStepEach)
{
    enableUndoAndRedo();
    GestureCount intervalGestures(parameter("interval"));

    // The interval strip: the arrows (and Home, End) move the choice, never past its ends.
    struct Move
    {
        int key;
        float expected;
        int steps;
    };
    ASSERT_TRUE(tabTo("interval"));
    // The choice starts at 0 and goes 1, 2, 4, 4, 3, 0. The second right arrow comes when the last
    // choice is already selected: the value stays at 4 and no undo step may be recorded.
    const Move moves[] = { { juce::KeyPress::rightKey, 1.0f, 1 }, { juce::KeyPress::downKey, 2.0f, 1 },
                           { juce::KeyPress::endKey, 4.0f, 1 },   { juce::KeyPress::rightKey, 4.0f, 0 },
                           { juce::KeyPress::leftKey, 3.0f, 1 },  { juce::KeyPress::homeKey, 0.0f, 1 } };
    for (const auto& move : moves)
    {
        SCOPED_TRACE(move.key);
        const auto steps = processor.getHistoryPosition();
        press(move.key);
        EXPECT_EQ(plain("interval"), move.expected);
        EXPECT_EQ(processor.getHistoryPosition(), steps + move.steps);
        // The strip's own selection is checked besides the parameter, since a key could change one
        // without the other following.
        EXPECT_EQ(dynamic_cast<tw::ChoiceButtons&>(*editor->findComponent("interval")).getSelected(),
                  juce::roundToInt(move.expected));
    }
    // Six keys were pressed but five changed the choice. The press past the end must not open a
    // gesture either.
    EXPECT_EQ(intervalGestures.begins, 5);
    EXPECT_EQ(intervalGestures.ends, 5);

    // Freeze: Space and Return toggle it, one undo step a press.
    ASSERT_TRUE(tabTo("freeze"));
    for (const auto key : { juce::KeyPress::spaceKey, juce::KeyPress::returnKey })
    {
        const auto before = plain("freeze");
        const auto steps = processor.getHistoryPosition();
        press(key);
        // Compared with the value before the press rather than with a fixed state, so the same
        // check serves for switching on and switching off.
        EXPECT_NE(plain("freeze"), before);
        EXPECT_EQ(processor.getHistoryPosition(), steps + 1);
    }

    // Buttons act on Space and Return as on a click.
    struct Press
    {
        const char* control;
        int key;
    };
    // "next" has to stay last, because the checks after the loop look at the preset it loads. They
    // also show that the two randomizing presses before it didn't move the place in the preset
    // list: one step from the start still gives Morning Haze.
    for (const auto& p : { Press { "Random", juce::KeyPress::spaceKey }, Press { "dice space$dice", juce::KeyPress::returnKey },
                           Press { "next", juce::KeyPress::spaceKey } })
    {
        SCOPED_TRACE(p.control);
        ASSERT_TRUE(tabTo(p.control));
        const auto sound = processor.makeSnapshot();
        press(p.key);
        test::pumpMessages(100);
        EXPECT_FALSE(ambient::BaseProcessor::isSameSound(sound, processor.makeSnapshot()));
    }
    EXPECT_EQ(processor.getPresetName(), "Morning Haze");
    EXPECT_EQ(tw::lastAnnouncement(), "Preset Morning Haze");

    // The Random amount: the arrows step it by 1 %.
    ASSERT_TRUE(tabTo("amount"));
    press(juce::KeyPress::upKey);
    // The amount starts at 0.30, so one arrow gives 0.31, and the page key takes off ten times as
    // much, leaving 0.21.
    EXPECT_NEAR(processor.getRandomAmount(), 0.31f, 1.0e-6f);
    press(juce::KeyPress::pageDownKey);
    EXPECT_NEAR(processor.getRandomAmount(), 0.21f, 1.0e-6f);
}

//==============================================================================
TEST_F(EditorKeys, ThePairSwitchesWithTheArrowsAndCopyAndLockAnswerSpaceAndReturn)
{
    // Loads a known program into A, so that the program number can later tell which slot's sound
    // is playing.
    processor.setCurrentProgram(1);
    ASSERT_TRUE(tabTo("compare"));
    const auto steps = processor.getHistoryPosition();
    press(juce::KeyPress::rightKey);
    EXPECT_EQ(processor.getActiveSlot(), 1);
    EXPECT_EQ(processor.getHistoryPosition(), steps + 1);
    EXPECT_EQ(readerOf(editor->getCompareBar().getSlots())->getValueInterface()->getCurrentValueAsString(), "B");
    press(juce::KeyPress::rightKey); // past the end: nothing
    EXPECT_EQ(processor.getHistoryPosition(), steps + 1);
    processor.setCurrentProgram(2); // B changes
    press(juce::KeyPress::homeKey);
    EXPECT_EQ(processor.getActiveSlot(), 0);
    // A still has program 1 although B was changed to 2, so an edit in one slot doesn't leak into
    // the other.
    EXPECT_EQ(processor.getCurrentProgram(), 1);

    press(juce::KeyPress::tabKey);
    EXPECT_EQ(focused(), "copy");
    press(juce::KeyPress::returnKey); // A onto B
    press(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    press(juce::KeyPress::endKey);
    EXPECT_EQ(processor.getActiveSlot(), 1);
    // B held program 2 until the copy. Reading 1 here shows that Return on the copy button
    // replaced it, where a mere switch of slots would give 2.
    EXPECT_EQ(processor.getCurrentProgram(), 1) << "B is A's copy";

    ASSERT_TRUE(tabTo("mix lock"));
    press(juce::KeyPress::spaceKey);
    EXPECT_TRUE(processor.isMixLocked());
    // The lock is checked in the processor and in what a screen reader is told, as the two could
    // drift apart.
    EXPECT_TRUE(readerOf(*knob("mix").getCornerButton())->getCurrentState().isChecked());
    press(juce::KeyPress::returnKey);
    EXPECT_FALSE(processor.isMixLocked());
}

//==============================================================================
TEST_F(EditorKeys, ScreenReadersReadEveryControlCompletely)
{
    enableUndoAndRedo();
    auto* root = readerOf(*editor);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTitle(), "Velorin");

    // The tree holds every control of the Tab order, and the tail view at its place in the
    // Decay section (read, not focused).
    auto expected = readingOrder;
    // The insertion goes in front of the knob's name, which puts the tail between the section's
    // dice and "decay". It is left out of readingOrder itself because Tab doesn't stop there.
    expected.insert(expected.indexOf("decay"), "tail");
    juce::StringArray read;
    // Only the direct children of the root are read, so a control that moves down a level, under a
    // panel with an accessibility node of its own, goes missing from this list.
    for (auto* child : root->getChildren())
    {
        read.add(nameOf(&child->getComponent()));
        EXPECT_TRUE(child->getTitle().isNotEmpty()) << nameOf(&child->getComponent());
    }
    EXPECT_EQ(read.joinIntoString(", "), expected.joinIntoString(", "));

    // Must come before the rows are read: it adds the ±25 % to the decay knob's value text.
    processor.getVaryModulator().setRange(processor.getVaryModulator().indexOf("decay"), 0.25f);
    struct Row
    {
        const char* kind;
        juce::Component* control;
        juce::AccessibilityRole role;
        const char* title;
        const char* value; // null: no value
        // Null leaves the description unchecked, while an empty string demands that the control
        // has none.
        const char* description;
    };
    auto* rate = find<juce::ComboBox>(editor->getRandomBar(), {});
    auto* amount = find<ambient::RandomAmountLabel>(editor->getRandomBar(), {});
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(amount, nullptr);
    // In the first value the literal is split after the escape bytes of the plus-minus sign, since
    // the hex escape would otherwise take the digits of "25" as part of itself.
    const Row rows[] = {
        { "knob with a Vary range", &knob("decay").getSlider(), juce::AccessibilityRole::slider, "Decay",
          "8.00 s, Vary \xc2\xb1" "25 %", "Length of the reverb tail (Alt+drag: random range)" },
        { "knob", &knob("predelay").getSlider(), juce::AccessibilityRole::slider, "Pre-Delay", "20.0 ms",
          "Time before the cloud starts (Alt+drag: random range)" },
        { "choice strip", editor->findComponent("interval"), juce::AccessibilityRole::group, "Interval", "+12",
          "Interval of the shimmer" },
        { "switch", editor->findComponent("freeze"), juce::AccessibilityRole::button, "Freeze", "Off",
          "Hold the current cloud forever" },
        { "A/B pair", &editor->getCompareBar().getSlots(), juce::AccessibilityRole::group, "A/B compare", "A",
          "Switch between two sounds, A and B: both are kept with the project (arrow keys switch)" },
        { "copy", &editor->getCompareBar().getCopyButton(), juce::AccessibilityRole::button, "Copy A to B", nullptr,
          "Make B the same sound as A (undo takes it back)" },
        { "mix lock", knob("mix").getCornerButton(), juce::AccessibilityRole::button, "Mix lock", "Off", nullptr },
        { "preset name", &barButton("preset"), juce::AccessibilityRole::comboBox, "Preset", "Init, edited", // the Vary range above
          "Click to browse factory and user presets" },
        { "preset step", &barButton("next"), juce::AccessibilityRole::button, "Next preset", nullptr, "" },
        { "Vary rate", rate, juce::AccessibilityRole::comboBox, "Vary rate", "Vary 1/1",
          "How often the random range of each knob (Alt+drag on a knob) picks a new value, in time with the song" },
        { "undo", &barButton("undo"), juce::AccessibilityRole::button, "Undo", nullptr, "Go back to the previous settings" },
        { "Random", &barButton("Random"), juce::AccessibilityRole::button, "Random", nullptr,
          "Randomize around the current settings" },
        { "Random amount", amount, juce::AccessibilityRole::slider, "Random amount", "30 %", nullptr },
        { "section dice", editor->getSectionDice().getDice().front().second.get(), juce::AccessibilityRole::button,
          "Random Decay", nullptr, "Randomize only this section, by the Random amount; undo restores it" },
        { "tail view", editor->findComponent("tail"), juce::AccessibilityRole::image, "Decay tail, RT60 8.0 s", nullptr,
          nullptr },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.kind);
        ASSERT_NE(row.control, nullptr);
        auto* reader = readerOf(*row.control);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getRole(), row.role);
        EXPECT_EQ(reader->getTitle(), juce::String::fromUTF8(row.title));
        if (row.description != nullptr)
        {
            // Built straight from the literal, which JUCE expects to be plain ASCII. A description
            // with other characters would need fromUTF8, as the title and value have.
            EXPECT_EQ(reader->getDescription(), juce::String(row.description));
        }
        auto* value = reader->getValueInterface();
        if (row.value == nullptr)
        {
            // A control without a value must offer no value interface at all; an empty one would
            // not pass. The loop then moves on, as there is nothing to read.
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getCurrentValueAsString(), juce::String::fromUTF8(row.value));
    }

    // States change what is read: Freeze on, the tail frozen.
    setPlain("freeze", 1.0f);
    test::pumpMessages(settleMs);
    EXPECT_TRUE(readerOf(*editor->findComponent("freeze"))->getCurrentState().isChecked());
    EXPECT_EQ(readerOf(*editor->findComponent("freeze"))->getValueInterface()->getCurrentValueAsString(), "On");
    EXPECT_EQ(readerOf(*editor->findComponent("tail"))->getTitle(), "Decay tail, frozen");

    // A screen reader can set a knob by its text, as one undo step.
    processor.pushUndoSnapshot();
    // Taken after the snapshot, so whatever that records of the freeze change above isn't counted
    // as part of the size edit.
    const auto steps = processor.getHistoryPosition();
    readerOf(knob("size").getSlider())->getValueInterface()->setValueAsString("150 %");
    EXPECT_NEAR(plain("size"), 150.0f, 0.01f);
    EXPECT_EQ(processor.getHistoryPosition(), steps + 1);
}

//==============================================================================
TEST_F(EditorKeys, TheHelpBarFollowsTheFocusAsItFollowsTheMouse)
{
    auto& help = editor->getHelpBar();
    ASSERT_TRUE(tabTo("size"));
    test::pumpMessages(150);
    EXPECT_EQ(help.getShown().name, "Size");
    EXPECT_EQ(help.getShown().value, "100 %");

    // The mouse goes to decay while the keyboard focus stays on size: whichever moved last decides
    // what the bar shows. The slider's bounds are relative to its parent, so the knob, not the
    // slider, is passed as the target.
    mouse->move(knob("decay"), knob("decay").getSlider().getBounds().getCentre().toFloat());
    test::pumpMessages(150);
    EXPECT_EQ(help.getShown().name, "Decay");

    press(juce::KeyPress::tabKey); // the focus moved last: the bar follows it again
    test::pumpMessages(150);
    // Tab goes on from size, which still had the focus, although the pointer is resting on decay.
    EXPECT_EQ(help.getShown().name, "Pre-Delay");
}

//==============================================================================
// The editor's picture around a control, with a margin for its focus ring.
juce::Image around(juce::Component& editor, juce::Component& control)
{
    // The whole editor is drawn, not the control alone, because the ring may lie outside the
    // control's bounds. At scale 1 the editor's coordinates are also the picture's pixels, so the
    // area can be used for clipping as it is.
    const auto picture = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    // A clipped JUCE image shares the pixels of the large one; the copy lets the full picture go.
    return picture.getClippedImage(editor.getLocalArea(&control, control.getLocalBounds()).expanded(3)).createCopy();
}

// Pixels that differ between two pictures of one size, and how many of them turned amber.
std::pair<int, int> changedPixels(const juce::Image& before, const juce::Image& after)
{
    // The size is taken from the first picture alone, so both must come from the same control at
    // the same editor size.
    int changed = 0, amber = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
        {
            const auto a = before.getPixelAt(x, y), b = after.getPixelAt(x, y);
            if (a == b)
                continue;
            ++changed;
            // Amber means red more than 30 above green, and green above blue: (200, 120, 40)
            // counts, a grey (200, 200, 200) doesn't. Unchanged pixels were skipped above, so
            // amber that was there before isn't counted.
            amber += b.getRed() > b.getGreen() + 30 && b.getGreen() > b.getBlue() ? 1 : 0;
        }
    return { changed, amber };
}

// Three pictures are compared for each control: without focus, reached by Tab, and after a click
// elsewhere. The pointer is kept off the editor whenever one is taken, as a hover highlight would
// count as changed pixels.
TEST_F(EditorKeys, TheFocusRingShowsOnlyWhenTheKeyboardMovedTheFocus)
{
    enableUndoAndRedo();
    mouse->leave();
    struct Case
    {
        const char* control;
        juce::Component* component;
    };
    const Case cases[] = { { "predelay", &knob("predelay").getSlider() },
                           { "interval", editor->findComponent("interval") },
                           { "freeze", editor->findComponent("freeze") },
                           { "Random", &barButton("Random") },
                           { "amount", find<ambient::RandomAmountLabel>(editor->getRandomBar(), {}) },
                           { "prev", &barButton("prev") },
                           { "preset", &barButton("preset") },
                           { "next", &barButton("next") },
                           { "save", &barButton("save") },
                           { "undo", &barButton("undo") },
                           { "redo", &barButton("redo") },
                           { "compare", &editor->getCompareBar().getSlots() },
                           { "copy", &editor->getCompareBar().getCopyButton() },
                           { "mix lock", knob("mix").getCornerButton() } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.control);
        // Puts the focus on the editor itself, so that the reference picture has no ring from the
        // previous round.
        editor->grabKeyboardFocus();
        const auto unfocused = around(*editor, *c.component);
        ASSERT_TRUE(tabTo(c.control));
        const auto [changed, amber] = changedPixels(unfocused, around(*editor, *c.component));
        EXPECT_GT(amber, 20);
        // The ring must make up most of the change: of 100 changed pixels at least 51 have to be
        // amber. This fails for a control that redraws itself in some other way on focus.
        EXPECT_GT(amber, changed / 2);

        // A click elsewhere takes the focus and the ring away; the mouse never shows one.
        mouse->click(*editor, editor->getLocalBounds().getCentre().toFloat().withY(4.0f));
        mouse->leave();
        test::pumpMessages(settleMs);
        EXPECT_EQ(focused(), "editor");
        // No pixel may differ from the reference, so anything animated within 3 pixels of a listed
        // control would break this check.
        EXPECT_EQ(changedPixels(unfocused, around(*editor, *c.component)).first, 0);
    }

    // The editor with the keyboard on a knob, for people to look at.
    ASSERT_TRUE(tabTo("decay"));
    // Only the writing of the file is checked here; how the ring looks is left to whoever opens
    // the picture.
    EXPECT_TRUE(test::writeTestPicture(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.5f),
                                       "halcyra-keyboard-focus.png"));
    ASSERT_TRUE(tabTo("save"));
    EXPECT_TRUE(test::writeTestPicture(editor->createComponentSnapshot(editor->getLocalBounds().removeFromTop(40), true, 2.0f),
                                       "halcyra-keyboard-focus-header.png"));
}

} // namespace
