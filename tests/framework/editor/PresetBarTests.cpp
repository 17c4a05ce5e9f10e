// The preset bar against real preset files in a temporary documents folder: its arrangements,
// its menu, what a chosen item does, and the save dialog.
#include "framework/editor/PresetBar.h"
#include "product/Halcyra.h"
#include "support/DesktopMouse.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <map>


namespace
{

// Every test starts with a fresh home folder, a fresh processor and one bar on it. The tests drive
// the bar through its child buttons and its menu results, and then read the outcome from the
// processor, the files and the button text.
class PresetBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs with no bar built; resetting
        // the empty pointer does nothing.
        ASSERT_TRUE(home.folder().isDirectory());
        bar = std::make_unique<ambient::PresetBar>(processor);
        test::ignoreXErrors(); // the dialogs and the menu open windows
    }

    void TearDown() override
    {
        // The bar goes first and takes a save dialog of its own with it. The loop then closes any
        // modal window still left, so that none leaks into the next test.
        bar.reset();
        closeDialogs();
    }

    static void closeDialogs()
    {
        // JUCE delivers the end of a modal state through the message loop. Pumping after each exit
        // lets the callbacks run before the next modal component is looked up.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState(0);
            test::pumpMessages(20);
        }
    }

    // Looks at direct children only and gives the first match, or nullptr when there is none.
    juce::Component* child(const char* name)
    {
        for (auto* c : bar->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    juce::File folder() { return ambient::UserPresetLibrary(processor).getUserPresetFolder(); }

    // Writes the processor's current sound, so parameters set before the call end up in the file.
    // The category "User" stands for the library folder itself; any other category is a subfolder
    // of it.
    void writePreset(const juce::String& category, const juce::String& name)
    {
        auto target = category == "User" ? folder() : folder().getChildFile(category);
        ASSERT_TRUE(target.createDirectory());
        auto snapshot = processor.makeSnapshot();
        // A failed ASSERT in a helper leaves the helper only, and the test goes on with its
        // failure recorded.
        ASSERT_TRUE(snapshot.createXml()->writeTo(target.getChildFile(name + ".twpreset")));
    }

    // (text, ticked, ID) of every item, with the submenu path: "Pads/Glass".
    struct Item
    {
        juce::String path;
        bool ticked;
        int id;
    };
    // Flattens the menu depth first. A submenu adds its text to the prefix and gets no entry of
    // its own, while headers appear in brackets and separators as "---", both with ID 0 so that
    // they cannot be taken for a preset.
    static void listItems(const juce::PopupMenu& menu, const juce::String& prefix, std::vector<Item>& items)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                listItems(*item.subMenu, prefix + item.text + "/", items);
            else if (item.isSectionHeader)
                items.push_back({ prefix + "[" + item.text + "]", false, 0 });
            else if (item.isSeparator)
                items.push_back({ prefix + "---", false, 0 });
            else
                items.push_back({ prefix + item.text, item.isTicked, item.itemID });
        }
    }
    std::vector<Item> menuItems(const std::vector<ambient::PresetEntry>& list)
    {
        std::vector<Item> items;
        listItems(bar->buildMenu(list), {}, items);
        return items;
    }

    // Members are built in this order and destroyed in reverse: the home folder exists before the
    // processor and outlasts it, and the bar goes before the processor it was built on.
    test::TemporaryHome home;
    halcyra::Halcyra processor;
    std::unique_ptr<ambient::PresetBar> bar;
};

TEST_F(PresetBarTest, PlainArrangementFillsFromTheRight)
{
    bar->setBounds(0, 0, 300, 30);
    struct Expected
    {
        const char* name;
        int x, w;
    };
    // From the right: "save" covers 270 to 300, then a gap of 10, "next" 240 to 260, "prev" 220 to
    // 240, then a gap of 7, and the name has the remaining 213 pixels.
    for (const auto& e : { Expected { "save", 270, 30 }, Expected { "next", 240, 20 }, Expected { "prev", 220, 20 },
                           Expected { "preset", 0, 213 } })
    {
        ASSERT_NE(child(e.name), nullptr) << e.name;
        EXPECT_EQ(child(e.name)->getBounds(), juce::Rectangle<int>(e.x, 0, e.w, 30)) << e.name;
    }
}

TEST_F(PresetBarTest, CentredArrangementCentresTheGroupAndALongNameFillsTheBar)
{
    // Set before setBounds, so that the layout this call triggers already uses the centred
    // arrangement.
    bar->centredLayout = true;
    bar->setBounds(0, 0, 600, 22);
    const auto previous = child("prev")->getBounds(), name = child("preset")->getBounds(),
               next = child("next")->getBounds(), save = child("save")->getBounds();
    EXPECT_EQ(previous.getRight(), name.getX());
    EXPECT_EQ(name.getRight(), next.getX());
    // Integer division: the gap before the save button is 22 / 4 = 5 pixels.
    EXPECT_EQ(save.getX() - next.getRight(), 22 / 4);
    // The margins left and right of the group may differ by one pixel, since an odd remainder
    // cannot be halved.
    EXPECT_NEAR(previous.getX(), 600 - save.getRight(), 1); // centred
    EXPECT_EQ(previous.getWidth(), 22);

    // The name has one slot whatever its length: a long name moves no button.
    const auto slot = juce::roundToInt(ambient::PresetBar::nameSlot + 16.0f);
    EXPECT_EQ(name.getWidth(), slot);
    for (const auto& other : { juce::String("A"), juce::String::repeatedString("Very Long Name ", 20) })
    {
        // The new name reaches the bar through the direct refresh() call, so the bounds can be
        // compared without pumping messages.
        processor.identifyAsPreset(other);
        bar->refresh();
        EXPECT_EQ(child("preset")->getBounds(), name) << other;
        EXPECT_EQ(child("save")->getBounds(), save) << other;
        EXPECT_EQ(child("next")->getBounds(), next) << other;
    }

    // In a narrow bar the group fills the bar and the name gets what is left.
    bar->setBounds(0, 0, 200, 22);
    EXPECT_EQ(child("prev")->getX(), 0);
    EXPECT_EQ(child("save")->getRight(), 200);
    // Three buttons of 22 and the gap of 5 leave 200 - 66 - 5 = 129 pixels for the name.
    EXPECT_EQ(child("preset")->getWidth(), 200 - 3 * 22 - 22 / 4);
}

TEST_F(PresetBarTest, MenuListsFactoryAndUserPresetsWithTicks)
{
    // Without user presets: only the factory section and the two commands.
    auto items = menuItems(ambient::UserPresetLibrary(processor).buildPresetList());
    juce::StringArray paths;
    for (const auto& item : items)
        paths.add(item.path);
    EXPECT_EQ(paths, juce::StringArray({ "[Factory]", "Init", "Morning Haze", "Velorin Wash", "Broken Echoes", "Warped Tape Sky",
                                         "Ascending Mist", "Fifth Horizon", "Deep Overcast", "Endless Field", "---", "Save as...",
                                         "Open preset folder" }));

    // The four files cover a user preset named like a factory one and two categories that differ
    // only in case. Both "Init" entries are ticked, because the tick goes by name. "Pads" and
    // "pads" stay separate, with capitals sorted before small letters.
    writePreset("User", "Init");
    writePreset("pads", "Glass");
    writePreset("Pads", "Wide");
    writePreset("User", "Morning");
    const auto list = ambient::UserPresetLibrary(processor).buildPresetList();
    items = menuItems(list);
    paths.clear();
    for (const auto& item : items)
        paths.add(item.path + (item.ticked ? " *" : ""));
    EXPECT_EQ(paths, juce::StringArray({ "[Factory]", "Init *", "Morning Haze", "Velorin Wash",
                                         "Broken Echoes", "Warped Tape Sky", "Ascending Mist",
                                         "Fifth Horizon", "Deep Overcast", "Endless Field",
                                         "[User]", "Pads/Wide", "User/Init *", "User/Morning", "pads/Glass", "---",
                                         "Save as...", "Open preset folder" }));
    // A preset's menu ID is its list index plus one, which leaves 0 for "nothing chosen". The
    // commands start at saveAsItem. The comparison uses the end of the path because user presets
    // carry their category in front.
    for (const auto& item : items)
    {
        if (item.id > 0 && item.id < ambient::PresetBar::saveAsItem)
        {
            EXPECT_TRUE(item.path.endsWith(list[static_cast<size_t>(item.id - 1)].name)) << item.path;
        }
    }
}

TEST_F(PresetBarTest, ChoosingAnItemLoadsItAsOneUndoStep)
{
    // This value goes into the file written next, and is what loading "Glass" must bring back
    // below.
    processor.getParameterState().getParameter("decay")->setValueNotifyingHost(0.9f);
    writePreset("Pads", "Glass");
    // Pushed before the steps are counted, so that the edit above is not counted as part of the
    // first load.
    processor.pushUndoSnapshot();
    const auto list = ambient::UserPresetLibrary(processor).buildPresetList();
    const auto steps = processor.getHistorySize();

    // ID 7 is list[6], counting "Init" as index 0.
    bar->handleMenuResult(7, list); // "Fifth Horizon"
    EXPECT_EQ(processor.getPresetName(), "Fifth Horizon");
    EXPECT_EQ(processor.getHistorySize(), steps + 1);
    // The processor has the new name at once, but the button text is checked only after the
    // message loop has run.
    test::pumpMessages(20);
    EXPECT_EQ(dynamic_cast<juce::Button*>(child("preset"))->getButtonText(), "Fifth Horizon");

    // User presets follow the factory ones, so the ID equal to the list size is the last entry,
    // "Glass".
    bar->handleMenuResult(static_cast<int>(list.size()), list); // the user preset
    EXPECT_EQ(processor.getPresetName(), "Glass");
    EXPECT_FLOAT_EQ(processor.getParameterState().getParameter("decay")->getValue(), 0.9f);
    // Undoing the load of "Glass" returns to the sound loaded before it, "Fifth Horizon", with its
    // decay of 16.
    processor.undo();
    EXPECT_EQ(processor.getParameterState().getParameter("decay")->convertFrom0to1(
                  processor.getParameterState().getParameter("decay")->getValue()),
              16.0f);

    // JUCE reports a menu closed without a choice as 0. The count is still the two loads: undo
    // moved back through the history without shortening it.
    bar->handleMenuResult(0, list); // dismissed
    EXPECT_EQ(processor.getHistorySize(), steps + 2);
}

TEST_F(PresetBarTest, TheSaveDialogSavesANamedPresetIntoItsCategory)
{
    struct Case
    {
        const char* name;
        const char* category;
        int button;
        bool written;
    };
    // The saving case comes last, because the check after the loop expects its name on the bar. A
    // button value of 0 means that Save is not pressed and closeDialogs() ends the dialog with
    // result 0.
    for (const auto& c : { Case { "", "Pads", 1, false }, Case { "Kept Away", "Pads", 0, false },
                           Case { "Glass Rain", "Pads", 1, true } })
    {
        // triggerClick() only posts the click, so the dialog exists after the pump and not before.
        dynamic_cast<juce::Button*>(child("save"))->triggerClick();
        test::pumpMessages(30);
        auto* dialog = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "Save preset");
        dialog->getTextEditor("name")->setText(c.name);
        dialog->getTextEditor("category")->setText(c.category);
        if (c.button == 1)
            dialog->triggerButtonClick("Save");
        test::pumpMessages(30);
        closeDialogs(); // an empty name keeps the dialog open: the user cancels it

        const auto file = folder().getChildFile(c.category).getChildFile(juce::String(c.name) + ".twpreset");
        EXPECT_EQ(file.existsAsFile(), c.written) << c.name;
    }
    EXPECT_EQ(dynamic_cast<juce::Button*>(child("preset"))->getButtonText(), "Glass Rain");
}

TEST_F(PresetBarTest, AFailedSaveSaysSoAndKeepsTheName)
{
    ASSERT_TRUE(folder().createDirectory());
    // An ordinary file now has the name the category folder needs, so the folder cannot be created
    // and the save has to fail.
    ASSERT_TRUE(folder().getChildFile("Blocked").replaceWithText("a file where the category folder should be"));
    dynamic_cast<juce::Button*>(child("save"))->triggerClick();
    test::pumpMessages(30);
    auto* dialog = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText("Lost");
    dialog->getTextEditor("category")->setText("Blocked");
    dialog->triggerButtonClick("Save");
    test::pumpMessages(50);

    // The dialog stays, with what was typed and why it was not saved.
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), dialog);
    EXPECT_EQ(dialog->getTextEditorContents("name"), "Lost");
    // The dialog reports the failure itself through getReason(), so the bar must still be alive
    // here.
    EXPECT_TRUE(bar->getSaveDialog()->getReason().contains("could not be written")) << bar->getSaveDialog()->getReason();
    EXPECT_EQ(processor.getPresetName(), "Init");
    EXPECT_EQ(dynamic_cast<juce::Button*>(child("preset"))->getButtonText(), "Init");
}

TEST_F(PresetBarTest, ADialogDoesNotOutliveItsBar)
{
    dynamic_cast<juce::Button*>(child("save"))->triggerClick();
    test::pumpMessages(30);
    // A SafePointer turns null when its component is deleted, which lets the test ask about the
    // dialog after the bar is gone. A plain pointer would dangle.
    juce::Component::SafePointer<juce::AlertWindow> dialog(
        dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()));
    ASSERT_NE(dialog, nullptr);
    dialog->getTextEditor("name")->setText("Orphan");
    bar.reset(); // the editor closes with the dialog open: it goes too, nothing saved
    EXPECT_EQ(dialog, nullptr);
    test::pumpMessages(30);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE(folder().getChildFile("Orphan.twpreset").exists());
}

} // namespace

namespace
{

TEST_F(PresetBarTest, AMenuOutlivingItsBarDoesNothing)
{
    juce::Component window;
    window.setSize(400, 100);
    window.addToDesktop(0);
    // The window does not own the bar; the fixture's unique_ptr does. A JUCE component removes
    // itself from its parent when destroyed, so the reset below leaves no stale child in the
    // window.
    window.addAndMakeVisible(*bar);
    bar->setBounds(0, 0, 300, 30);
    dynamic_cast<juce::Button*>(child("preset"))->triggerClick();
    test::pumpMessages(50);
    bar.reset(); // the editor closes with the menu open
    // The dismissal comes after the bar's end, and the pump then lets the menu's result be
    // delivered. Its handler must cope with a bar that no longer exists, and the preset must stay
    // "Init".
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages(50);
    EXPECT_EQ(processor.getPresetName(), "Init");
}

} // namespace

namespace
{

TEST_F(PresetBarTest, NamesThatCannotBeFileNamesAreRefusedClearly)
{
    struct Case
    {
        juce::String name, category;
        bool refused;
    };
    // Refused are path separators, "..", a name of dots only, a colon, and "CON", which Windows
    // reserves for a device. The length limit lies between the two repeated strings: 100
    // characters pass and 101 do not. Spaces, brackets, commas and signs such as "#", ";", "@" and
    // "^" are accepted.
    const Case cases[] = { { "../Outside", "User", true },       { "a/b", "Pads", true },
                           { "...", "Pads", true },              { "Pads: Wide", "Pads", true },
                           { juce::String::repeatedString("x", 101), "Pads", true },
                           { "Fine", "../up", true },            { "Fine", "..", true },
                           { "Fine Name (2)", "My Pads", false }, { "Fine", "", false },
                           { juce::String::repeatedString("x", 100), "User", false },
                           { "Pad, dark", "User", false },       { "Lead #2", "Leads; old", false },
                           { "a@b^c", "User", false },           { "CON", "User", true },
                           { juce::String::fromUTF8("\xe2\x98\x81 Sky"), "User", true } };
    // refusalFor() gives an empty string for an acceptable pair and the reason otherwise, so
    // emptiness is the verdict.
    for (const auto& c : cases)
        EXPECT_EQ(ambient::PresetBar::refusalFor(c.name, c.category).isNotEmpty(), c.refused) << c.name << " / " << c.category;

    dynamic_cast<juce::Button*>(child("save"))->triggerClick();
    test::pumpMessages(30);
    auto* dialog = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(dialog, nullptr);
    // The category field is left as the dialog opened it, and the expected reason below is the one
    // for "User".
    dialog->getTextEditor("name")->setText("../../Outside");
    dialog->triggerButtonClick("Save");
    test::pumpMessages(50);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), dialog);
    EXPECT_EQ(bar->getSaveDialog()->getReason(), ambient::PresetBar::refusalFor("../../Outside", "User"));
    EXPECT_TRUE(ambient::UserPresetLibrary(processor).scanUserPresets().empty());
    EXPECT_EQ(processor.getPresetName(), "Init");
}

TEST_F(PresetBarTest, AnItemWhoseFileVanishedOrChangedChangesNothing)
{
    writePreset("Pads", "Glass");
    writePreset("Pads", "Mist");
    const auto list = ambient::UserPresetLibrary(processor).buildPresetList();
    // Nine factory presets and the two files just written. The files are therefore list[9] and
    // list[10], with the menu IDs 10 and 11.
    ASSERT_EQ(list.size(), 11u);
    // An edited value, so that a load that went through even partly would show as a change of
    // decay.
    processor.getParameterState().getParameter("decay")->setValueNotifyingHost(0.7f);
    processor.pushUndoSnapshot();
    const auto steps = processor.getHistorySize();

    ASSERT_TRUE(list[9].file.deleteFile());
    ASSERT_TRUE(list[10].file.replaceWithText("not a preset any more"));
    bar->handleMenuResult(10, list);
    // The list is older than the change on disk, as it is for a menu left open. Neither the
    // missing nor the unreadable file may add an undo step or alter the name.
    bar->handleMenuResult(11, list);
    EXPECT_EQ(processor.getPresetName(), "Init");
    EXPECT_FLOAT_EQ(processor.getParameterState().getParameter("decay")->getValue(), 0.7f);
    EXPECT_EQ(processor.getHistorySize(), steps);
}

TEST_F(PresetBarTest, NextAndPreviousWalkFactoryThenUserPresetsAndWrap)
{
    writePreset("Pads", "Glass");
    auto* next = dynamic_cast<juce::Button*>(child("next"));
    auto* previous = dynamic_cast<juce::Button*>(child("prev"));
    // Each click is posted, so the pump has to run before the next one or before the name is read.
    const auto press = [](juce::Button* button) {
        button->triggerClick();
        test::pumpMessages(20);
    };

    press(previous); // from "Init" back round to the last user preset
    EXPECT_EQ(processor.getPresetName(), "Glass");
    press(next); // and forward round to the first program
    EXPECT_EQ(processor.getPresetName(), "Init");
    // There are ten entries, so nine steps from "Init" at index 0 end at index 9, the user preset.
    for (int i = 0; i < 9; ++i)
        press(next);
    EXPECT_EQ(processor.getPresetName(), "Glass");
    EXPECT_EQ(dynamic_cast<juce::Button*>(child("preset"))->getButtonText(), "Glass");
}

} // namespace

namespace
{

// A large library (tens of thousands of presets stalled the editor for seconds on opening and
// minutes on the menu) is scanned off the message thread and handed over: the bar opens at once,
// its name slot as wide as ever, and the menu then lists every user preset once, in its category.
TEST_F(PresetBarTest, ALargeLibraryIsScannedOffTheMessageThreadAndListedOnce)
{
    // create() also makes the missing parent folders. The files are empty and still have to be
    // listed, so the listing cannot depend on their contents. The remainder spreads them over ten
    // categories of 200 each.
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(folder().getChildFile("Bank " + juce::String(i % 10)).getChildFile("Preset " + juce::String(i) + ".twpreset").create());
    writePreset("User", "A name much longer than any factory preset has");

    // A second bar is needed because the fixture's own was built before these files existed.
    ambient::PresetBar large(processor);
    large.centredLayout = true;
    large.setBounds(0, 0, 900, 22);
    // Taken before messages are pumped, so a slot that widened once the long name was found would
    // differ below.
    const auto slot = large.getNameButton().getBounds();
    test::pumpMessages(200);
    EXPECT_EQ(large.getNameButton().getBounds(), slot);

    const auto list = ambient::UserPresetLibrary(processor).buildPresetList();
    ASSERT_EQ(list.size(), 9u + 2001u);
    std::map<juce::String, int> perCategory;
    const auto menu = large.buildMenu(list);
    // The flag makes the iterator enter submenus. IDs 1 to 9 are the factory presets, so counting
    // starts at 10 and ends before the commands. Items are grouped by their first word: "Preset"
    // for the 2000 files and "A" for the long name.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID >= 10 && it.getItem().itemID < ambient::PresetBar::saveAsItem)
            ++perCategory[it.getItem().text.upToFirstOccurrenceOf(" ", false, false)];
    EXPECT_EQ(perCategory["Preset"], 2000);
    EXPECT_EQ(perCategory["A"], 1);
}

} // namespace
