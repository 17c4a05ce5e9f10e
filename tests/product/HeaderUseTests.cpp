// The editor's header as a user drives it, through its window, with preset files in a temporary
// documents folder: undo with preset names, stepping through a library with broken files, the
// save dialog and the names it takes, the preset name's slot and its edited mark, the Random
// amount, opening the preset folder.
#include "EditorUseFixture.h"
#include "framework/editor/RandomAmountLabel.h"
#include "framework/processor/FolderBrowser.h"
#include "support/LayoutPictures.h"

#include <unistd.h>

namespace
{

using test::EditorUse;
using test::settleMs;

//==============================================================================
TEST_F(EditorUse, UndoAndRedoBringBackTheNameOfTheSound)
{
    click(barButton("next"));
    ASSERT_EQ(shownName(), "Morning Haze");
    ASSERT_EQ(processor.getCurrentProgram(), 1);

    click(barButton("undo"));
    EXPECT_EQ(shownName(), "Init");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_NEAR(plain("decay"), 8.0f, 1.0e-3f);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    EXPECT_EQ(juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()))
                  ->getStringAttribute("presetName"),
              "Init");

    click(barButton("save"));
    auto* dialog = modalDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTextEditorContents("name"), "Init");
    closeModals();

    click(barButton("redo"));
    EXPECT_EQ(shownName(), "Morning Haze");
    EXPECT_EQ(processor.getCurrentProgram(), 1);
}

TEST_F(EditorUse, TheFirstEditOfAFreshInstanceCanBeUndone)
{
    auto& slider = knob("decay").getSlider();
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    mouse->press(slider, centre);
    mouse->drag(slider, centre.translated(0.0f, -40.0f));
    mouse->release(slider, centre.translated(0.0f, -40.0f));
    test::pumpMessages(300); // the random bar looks four times a second
    ASSERT_GT(plain("decay"), 8.5f);

    auto& undo = barButton("undo");
    EXPECT_TRUE(undo.isEnabled());
    click(undo);
    EXPECT_NEAR(plain("decay"), 8.0f, 1.0e-3f);
}

//==============================================================================
TEST_F(EditorUse, SteppingPassesOverPresetsThatCannotBeReadAndSaysSo)
{
    writePreset("User", "A Good");
    writePreset("User", "D Fine");
    ASSERT_TRUE(presetFile("User", "B Empty").create());
    ASSERT_TRUE(presetFile("User", "C Text").replaceWithText("not xml"));
    ASSERT_TRUE(processor.loadUserPreset(presetFile("User", "A Good")));
    test::pumpMessages(settleMs);

    click(barButton("next"));
    EXPECT_EQ(shownName(), "D Fine");
    test::pumpMessages(120);
    const auto notice = editor->getHelpBar().getShown();
    EXPECT_TRUE(notice.text.contains("B Empty") && notice.text.contains("C Text")) << notice.text;

    click(barButton("prev"));
    EXPECT_EQ(shownName(), "A Good");
    click(barButton("next"));
    click(barButton("next"));
    EXPECT_EQ(shownName(), "Init"); // round the end

    // Chosen from the menu, an unreadable preset says so clearly.
    const auto list = ambient::UserPresetLibrary(processor).buildPresetList();
    editor->getPresetBar().handleMenuResult(11, list); // "B Empty"
    test::pumpMessages(settleMs);
    auto* message = modalDialog();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getName(), "Preset not loaded");
    EXPECT_EQ(message->getParentComponent(), editor.get());
    EXPECT_EQ(shownName(), "Init");
}

TEST_F(EditorUse, PresetsOfOneNameInTwoCategoriesAreSteppedByPlace)
{
    writePreset("Alpha", "Pad");
    writePreset("Beta", "Pad");
    writePreset("Beta", "Zed");
    ASSERT_TRUE(processor.loadUserPreset(presetFile("Beta", "Pad")));
    test::pumpMessages(settleMs);

    click(barButton("next"));
    EXPECT_EQ(shownName(), "Zed");
    click(barButton("prev"));
    EXPECT_EQ(processor.getPresetFile(), presetFile("Beta", "Pad"));
    click(barButton("prev"));
    EXPECT_EQ(processor.getPresetFile(), presetFile("Alpha", "Pad"));
    click(barButton("prev"));
    EXPECT_EQ(shownName(), "Endless Field");
}

TEST_F(EditorUse, TheArrowsStayUnderThePointerWhileStepping)
{
    writePreset("User", "A name much longer than any factory preset has");
    editor->getPresetBar().refresh();
    test::pumpMessages(settleMs); // the scan is handed over: the name slot makes room
    auto& next = barButton("next");
    auto& previous = barButton("prev");
    const auto nextPlace = next.getBoundsInParent(), previousPlace = previous.getBoundsInParent();

    juce::StringArray seen;
    for (int i = 0; i < 10; ++i)
    {
        click(next);
        seen.add(shownName());
        EXPECT_EQ(next.getBoundsInParent(), nextPlace) << shownName();
        EXPECT_EQ(previous.getBoundsInParent(), previousPlace) << shownName();
        EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    }
    EXPECT_EQ(seen[8], "A name much longer than any factory preset has");
    EXPECT_EQ(seen[9], "Init");
}

//==============================================================================
TEST_F(EditorUse, TheSaveDialogTypesIntoTheNameAndNeverReplacesUnasked)
{
    writePreset("User", "Keep Me");
    const auto kept = presetFile("User", "Keep Me").loadFileAsString();
    setPlain("decay", 30.0f);
    ASSERT_TRUE(mouse->focusWindow());

    click(barButton("save"));
    auto* dialog = modalDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParentComponent(), editor.get()); // inside the editor, not a stray window
    EXPECT_TRUE(dialog->getTextEditor("name")->hasKeyboardFocus(false));

    // A refused name keeps the dialog and what was typed, with the reason.
    mouse->type("a/b");
    mouse->key(juce::KeyPress(juce::KeyPress::returnKey));
    test::pumpMessages(settleMs);
    ASSERT_EQ(modalDialog(), dialog);
    EXPECT_EQ(dialog->getTextEditorContents("name"), "a/b");
    EXPECT_TRUE(editor->getPresetBar().getSaveDialog()->getReason().isNotEmpty());

    // An existing name asks first; Cancel keeps the file and the dialog.
    dialog->getTextEditor("name")->setText("Keep Me");
    mouse->key(juce::KeyPress(juce::KeyPress::returnKey));
    test::pumpMessages(settleMs);
    auto* question = modalDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getName(), "Replace preset?");
    EXPECT_EQ(question->getDescription(), "Replace preset?. \"Keep Me\" already exists in the category \"User\". Replace it with the current sound?");
    click(*find<juce::TextButton>(*question, "Cancel"));
    EXPECT_EQ(modalDialog(), dialog);
    EXPECT_EQ(presetFile("User", "Keep Me").loadFileAsString(), kept);

    // Replace writes the sound and closes the dialog and the question, the keys coming from the
    // display's own keyboard as a user's do (JUCE's button shortcuts read the key state).
    editor->getPeer()->grabFocus();
    test::pumpMessages(100);
    test::DesktopMouse::pressDisplayKey(0xff0d); // Return: Save
    test::pumpMessages(100);
    question = modalDialog();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getName(), "Replace preset?");
    test::DesktopMouse::pressDisplayKey(0xff0d); // Return: Replace
    test::pumpMessages(200);
    EXPECT_EQ(modalDialog(), nullptr);
    for (auto* child : editor->getChildren())
        EXPECT_EQ(dynamic_cast<juce::AlertWindow*>(child), nullptr) << "still shown: " << child->getName();
    EXPECT_NE(presetFile("User", "Keep Me").loadFileAsString(), kept);
    EXPECT_EQ(shownName(), "Keep Me");
}

//==============================================================================
// Ordinary names save as typed; a refused one says what to change and the reason goes once the
// name changes; the field takes no more than a name may hold.
TEST_F(EditorUse, TheSaveDialogTakesOrdinaryNamesAndSaysWhatToChange)
{
    ASSERT_TRUE(mouse->focusWindow());
    click(barButton("save"));
    auto* dialog = modalDialog();
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->getTextEditor("name");
    auto reason = [this] { return editor->getPresetBar().getSaveDialog()->getReason(); };
    // Empties the field as select-all and Delete do (a text set from outside arrives late).
    auto emptyName = [&] {
        name->selectAll();
        mouse->key(juce::KeyPress(juce::KeyPress::deleteKey));
    };

    emptyName();
    mouse->type(juce::String::fromUTF8("\xe2\x98\x81 Sky"));
    click(*find<juce::TextButton>(*dialog, "Save"));
    ASSERT_EQ(modalDialog(), dialog);
    EXPECT_TRUE(reason().contains(juce::String::fromUTF8("\xe2\x98\x81"))) << reason();
    mouse->key(juce::KeyPress(juce::KeyPress::homeKey));
    mouse->key(juce::KeyPress(juce::KeyPress::deleteKey));
    test::pumpMessages(settleMs);
    EXPECT_EQ(reason(), "");

    emptyName();
    mouse->type(juce::String::repeatedString("x", 120));
    EXPECT_EQ(name->getText().length(), ambient::PresetBar::longestName);

    emptyName();
    mouse->type("Pad, dark #2");
    click(*find<juce::TextButton>(*dialog, "Save"));
    EXPECT_EQ(modalDialog(), nullptr);
    EXPECT_TRUE(presetFile("User", "Pad, dark #2").existsAsFile());
    EXPECT_EQ(shownName(), "Pad, dark #2");
}

//==============================================================================
// The name has a slot of its own: a long name moves no button (the next click on "save" saved
// before, and loaded Init and lost the sound); the name is marked while the sound differs from
// the preset it names, and undo back to the preset clears the mark.
TEST_F(EditorUse, ThePresetNameKeepsItsSlotAndIsMarkedWhileTheSoundDiffers)
{
    auto& bar = editor->getPresetBar();
    const auto save = barButton("save").getBounds(), next = barButton("next").getBounds(), previous = barButton("prev").getBounds();
    const auto longName = juce::String::repeatedString("Evening ", 12).substring(0, 99);
    writePreset("User", longName);
    ASSERT_TRUE(processor.loadUserPreset(presetFile("User", longName)));
    test::pumpMessages(settleMs);
    ASSERT_EQ(shownName(), longName);
    EXPECT_EQ(barButton("save").getBounds(), save);
    EXPECT_EQ(barButton("next").getBounds(), next);
    EXPECT_EQ(barButton("prev").getBounds(), previous);
    EXPECT_FALSE(bar.showsEdited());

    // A knob turned with the mouse marks the name within a quarter of a second.
    auto& dial = knob("decay").getSlider();
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    mouse->press(dial, centre);
    for (int step = 1; step <= 4; ++step)
        mouse->drag(dial, centre - juce::Point<float>(0.0f, 8.0f * static_cast<float>(step)));
    mouse->release(dial, centre - juce::Point<float>(0.0f, 32.0f));
    test::pumpMessages(ambient::PresetBar::editCheckMs + 100);
    EXPECT_TRUE(bar.showsEdited());
    EXPECT_TRUE(bar.getNameButton().getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString().endsWith(", edited"));
    EXPECT_TRUE(test::writeTestPicture(editor->createComponentSnapshot(editor->getLocalBounds(), true, 2.0f), "halcyra-edited-name.png"));

    // Undo back to the preset's sound clears it; Random marks it again; the click on save opens
    // the save dialog, and saving makes the saved sound the preset's.
    processor.undo();
    test::pumpMessages(settleMs);
    EXPECT_FALSE(bar.showsEdited());
    click(*find<juce::TextButton>(editor->getRandomBar(), "Random"));
    EXPECT_TRUE(bar.showsEdited());
    click(barButton("save"));
    ASSERT_NE(modalDialog(), nullptr);
    modalDialog()->getTextEditor("name")->setText("Randomised");
    click(*find<juce::TextButton>(*modalDialog(), "Save"));
    EXPECT_EQ(modalDialog(), nullptr);
    EXPECT_EQ(shownName(), "Randomised");
    EXPECT_FALSE(bar.showsEdited());
}

//==============================================================================
// The Random amount answers the mouse as a knob's pill does: one click opens the field, a drag
// or the wheel changes it; text that is no number keeps the amount and the help bar says why.
TEST_F(EditorUse, TheRandomAmountOpensOnAClickAndFollowsDragsAndTheWheel)
{
    ASSERT_TRUE(mouse->focusWindow());
    auto* label = find<ambient::RandomAmountLabel>(editor->getRandomBar(), {});
    ASSERT_NE(label, nullptr);
    processor.setRandomAmount(0.3f);

    click(*label);
    ASSERT_TRUE(label->isBeingEdited());
    mouse->type("abc");
    mouse->key(juce::KeyPress(juce::KeyPress::returnKey));
    test::pumpMessages(settleMs);
    EXPECT_FLOAT_EQ(processor.getRandomAmount(), 0.3f);
    EXPECT_EQ(editor->getHelpBar().getShown().name, "Random amount");
    EXPECT_TRUE(editor->getHelpBar().getShown().text.contains("stays 30 %")) << editor->getHelpBar().getShown().text;
    EXPECT_EQ(label->getText(), "30 %");

    click(*label);
    mouse->type("45");
    mouse->key(juce::KeyPress(juce::KeyPress::returnKey));
    test::pumpMessages(settleMs);
    EXPECT_FLOAT_EQ(processor.getRandomAmount(), 0.45f);

    // 40 px up: 20 % more; no field opens from a drag.
    const auto centre = label->getLocalBounds().getCentre().toFloat();
    mouse->press(*label, centre);
    for (int step = 1; step <= 4; ++step)
        mouse->drag(*label, centre - juce::Point<float>(0.0f, 10.0f * static_cast<float>(step)));
    mouse->release(*label, centre - juce::Point<float>(0.0f, 40.0f));
    test::pumpMessages(settleMs);
    EXPECT_FALSE(label->isBeingEdited());
    EXPECT_NEAR(processor.getRandomAmount(), 0.65f, 1.0e-4f);

    juce::MouseWheelDetails notch {};
    notch.deltaY = 0.2f;
    label->mouseWheelMove(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                           label, label, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 0, false),
                          notch);
    EXPECT_NEAR(processor.getRandomAmount(), 0.66f, 1.0e-4f);
}

//==============================================================================
// Processes this one started that have ended and were never waited for.
int zombieChildren()
{
    int zombies = 0;
    for (const auto& entry : juce::File("/proc").findChildFiles(juce::File::findDirectories, false))
    {
        const auto status = entry.getChildFile("status").loadFileAsString();
        const auto parent = status.fromFirstOccurrenceOf("PPid:", false, false).trim().getIntValue();
        if (parent == static_cast<int>(getpid()) && status.fromFirstOccurrenceOf("State:", false, false).trim().startsWithChar('Z'))
            ++zombies;
    }
    return zombies;
}

// "Open preset folder" where no file browser is installed names the folder in the help bar; a
// browser that shows it gets the path as its one argument; neither leaves a process behind.
TEST_F(EditorUse, OpeningThePresetFolderSaysWhereItIsWhenNoBrowserCan)
{
    auto& bar = editor->getPresetBar();
    const auto original = ambient::folderBrowserProgram();
    const auto waitForLaunches = [] { test::pumpMessages(600); };

    ambient::folderBrowserProgram() = home.folder().getChildFile("no-such-browser").getFullPathName();
    bar.handleMenuResult(ambient::PresetBar::openFolderItem, {});
    waitForLaunches();
    EXPECT_EQ(editor->getHelpBar().getShown().name, "Preset folder");
    EXPECT_TRUE(editor->getHelpBar().getShown().text.endsWith(folder().getFullPathName())) << editor->getHelpBar().getShown().text;
    EXPECT_TRUE(folder().isDirectory());
    EXPECT_EQ(zombieChildren(), 0);

    // A browser that takes the folder: no notice.
    const auto script = home.folder().getChildFile("browser.sh"), seen = home.folder().getChildFile("seen.txt");
    ASSERT_TRUE(script.replaceWithText("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + seen.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE(script.setExecutePermission(true));
    ambient::folderBrowserProgram() = script.getFullPathName();
    editor->getHelpBar().showNotice({}, {}, 0); // the last notice goes
    test::pumpMessages(120);
    bar.handleMenuResult(ambient::PresetBar::openFolderItem, {});
    waitForLaunches();
    EXPECT_EQ(seen.loadFileAsString(), "1|" + folder().getFullPathName());
    EXPECT_NE(editor->getHelpBar().getShown().name, "Preset folder");
    EXPECT_EQ(zombieChildren(), 0);
    ambient::folderBrowserProgram() = original;
}

} // namespace
