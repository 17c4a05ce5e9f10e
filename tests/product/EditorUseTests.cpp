// The reverb's editor driven as a user drives it: real mouse and keyboard events through its
// window, preset files in a temporary documents folder, pixels of what it draws. Typing values,
// undo with preset names, stepping through a library with broken files, the save dialog, the
// look of menus and dialogs, clean texts, readable small sizes, focus after clicks, one grip.
#include "EditorUseFixture.h"
#include "framework/processor/FolderBrowser.h"
#include "framework/editor/RandomAmountLabel.h"
#include "kit/ChoiceBox.h"
#include "kit/HelpTexts.h"
#include "kit/KnobCaption.h"
#include "kit/PropertyKeys.h"
#include "support/LayoutPictures.h"

#include <unistd.h>

namespace
{

using test::EditorUse;
using test::settleMs;

//==============================================================================
TEST_F(EditorUse, AValueIsTypedOnTheKnobsPillAsOneUndoStep)
{
    ASSERT_TRUE(knob("decay").getValueEntry().isVisible());
    ASSERT_TRUE(mouse->focusWindow());

    // What the user means, in the control's unit or a relative of it; unreadable text keeps the
    // value and the help bar says why. Escape keeps it too.
    constexpr float refused = -1.0e9f;
    struct Case
    {
        const char* id;
        float before;
        const char* typed;
        float expected; // plain value after Return, or `refused`
        int finishKey = juce::KeyPress::returnKey;
    };
    const Case cases[] = {
        { "decay", 30.0f, "12", 12.0f },           { "decay", 30.0f, "2.5 s", 2.5f },
        { "decay", 30.0f, "1,5", 1.5f },           { "decay", 30.0f, "3 ms", 1.0f }, // 0.003 s: the range's floor
        { "decay", 20.0f, "abc", refused },        { "decay", 20.0f, "nan", refused },
        { "decay", 20.0f, "1e999", refused },      { "decay", 30.0f, "40", refused, juce::KeyPress::escapeKey },
        { "highcut", 5000.0f, "12k", 12000.0f },   { "highcut", 5000.0f, "12 kHz", 12000.0f },
        { "highcut", 5000.0f, "2.5k", 2500.0f },   { "highcut", 5000.0f, "12.00 kHz", 12000.0f },
        { "highcut", 5000.0f, "800 Hz", 1000.0f }, { "highcut", 5000.0f, "12 ms", refused },
        { "predelay", 20.0f, "0.1s", 100.0f },     { "predelay", 20.0f, "35 ms", 35.0f },
        { "output", 0.0f, "-inf", -24.0f },        { "output", 0.0f, "-3 dB", -3.0f },
        { "mix", 40.0f, "55 %", 55.0f },           { "mix", 40.0f, "-inf", refused },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + c.typed);
        auto& k = knob(c.id);
        auto& field = k.getValueEntry();
        setPlain(c.id, c.before);
        const auto before = parameter(c.id).getValue();
        const auto steps = processor.getHistorySize();
        click(field);
        ASSERT_TRUE(field.isOpen());
        EXPECT_TRUE(field.getField()->hasKeyboardFocus(false));
        EXPECT_EQ(field.getField()->getText(), k.getSlider().getTextFromValue(c.before));
        EXPECT_EQ(field.getField()->getHighlightedText(), field.getField()->getText()); // all selected: typing replaces it

        mouse->type(c.typed);
        mouse->key(juce::KeyPress(c.finishKey));
        test::pumpMessages(settleMs);
        EXPECT_FALSE(field.isOpen());
        if (c.expected == refused)
        {
            EXPECT_EQ(parameter(c.id).getValue(), before);
            EXPECT_EQ(processor.getHistorySize(), steps);
            if (c.finishKey == juce::KeyPress::returnKey)
            {
                const auto shown = editor->getHelpBar().getShown();
                EXPECT_EQ(shown.name, k.getCaptionName());
                EXPECT_TRUE(shown.text.contains("stays")) << shown.text;
            }
            continue;
        }
        EXPECT_NEAR(plain(c.id), c.expected, 1.0e-3f * std::max(1.0f, std::abs(c.expected)));
        processor.undo();
        EXPECT_NEAR(parameter(c.id).getValue(), before, 1.0e-6f);
    }
    auto& decay = knob("decay");
    auto& entry = decay.getValueEntry();

    // A click elsewhere cancels; a double-click on the dial still resets.
    setPlain("decay", 30.0f);
    click(entry);
    mouse->type("50");
    click(*editor->findComponent("tail"));
    EXPECT_FALSE(entry.isOpen());
    EXPECT_NEAR(plain("decay"), 30.0f, 1.0e-3f);
    mouse->doubleClick(decay.getSlider(), decay.getSlider().getLocalBounds().getCentre().toFloat());
    test::pumpMessages(settleMs);
    EXPECT_NEAR(plain("decay"), 8.0f, 1.0e-3f);

    // The help bar says how, over the pill.
    mouse->move(entry, entry.getLocalBounds().getCentre().toFloat());
    test::pumpMessages(120);
    EXPECT_EQ(editor->getHelpBar().getShown().name, "Decay");
    EXPECT_TRUE(editor->getHelpBar().getShown().text.contains("type a value")) << editor->getHelpBar().getShown().text;
}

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
// The size the user leaves the editor at lives in the host state (and so in the Standalone's
// settings), not in presets and not in the undo history; a state without it opens at 1x.
TEST_F(EditorUse, TheEditorsSizeIsKeptInTheHostStateOnly)
{
    const auto steps = processor.getHistorySize();
    editor->setSize(1744, 672); // 2x, as the grip leaves it
    test::pumpMessages(settleMs);
    EXPECT_FLOAT_EQ(processor.getEditorScale(), 2.0f);
    EXPECT_EQ(processor.getHistorySize(), steps);
    EXPECT_FALSE(processor.makeSnapshot().hasProperty("editorScale"));
    writePreset("User", "Sized");
    EXPECT_FALSE(presetFile("User", "Sized").loadFileAsString().contains("editorScale"));

    mouse.reset();
    editor.reset();
    editor.reset(dynamic_cast<halcyra::Editor*>(processor.createEditor()));
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(1744, 672));

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    struct Case
    {
        const char* stored;
        juce::Rectangle<int> opens;
    };
    for (const auto& c : { Case { "2.000", { 1744, 672 } }, Case { "9", { 2180, 840 } }, Case { "nan", { 872, 336 } },
                           Case { nullptr, { 872, 336 } } })
    {
        SCOPED_TRACE(c.stored == nullptr ? "none" : c.stored);
        auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
        ASSERT_NE(xml, nullptr);
        if (c.stored == nullptr)
            xml->removeAttribute("editorScale");
        else
            xml->setAttribute("editorScale", c.stored);
        juce::MemoryBlock edited;
        juce::AudioProcessor::copyXmlToBinary(*xml, edited);
        halcyra::Halcyra restored;
        restored.setStateInformation(edited.getData(), static_cast<int>(edited.getSize()));
        std::unique_ptr<juce::AudioProcessorEditor> reopened(restored.createEditor());
        EXPECT_EQ(reopened->getLocalBounds(), c.opens);
    }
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

//==============================================================================
// Pixels of one colour, within a little, in a picture.
int countColour(const juce::Image& image, juce::Colour colour, int tolerance = 6)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            count += std::abs(p.getRed() - colour.getRed()) <= tolerance && std::abs(p.getGreen() - colour.getGreen()) <= tolerance
                             && std::abs(p.getBlue() - colour.getBlue()) <= tolerance
                         ? 1
                         : 0;
        }
    return count;
}

juce::Component* openMenuWindow(const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != &besides && window->isShowing()
                                                    && dynamic_cast<juce::AlertWindow*>(window) == nullptr)
            return window;
    return nullptr;
}

TEST_F(EditorUse, MenusAndDialogsWearTheEditorsLook)
{
    auto& look = editor->getLookAndFeel();
    const auto background = look.findColour(juce::PopupMenu::backgroundColourId);
    const auto highlight = look.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    const auto text = look.findColour(juce::PopupMenu::textColourId);

    ASSERT_TRUE(mouse->focusWindow()); // as the user's first click on the window gives it
    click(barButton("preset"));
    test::pumpMessages(100);
    auto* menu = openMenuWindow(*editor);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(&menu->getLookAndFeel(), &look);
    menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey)); // the first item lights up
    test::pumpMessages(100);
    const auto menuImage = menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f);
    const auto area = menuImage.getWidth() * menuImage.getHeight();
    EXPECT_GT(countColour(menuImage, background), area / 3);
    EXPECT_GT(countColour(menuImage, highlight), area / 50);
    EXPECT_GT(countColour(menuImage, text, 30), 20);
    EXPECT_LT(countColour(menuImage, juce::Colour(0xff323e44)), area / 100); // JUCE's stock blue-grey

    // The editor with its menu, for people to look at.
    auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    {
        juce::Graphics g(picture);
        g.drawImageAt(menuImage, menu->getScreenX() - editor->getScreenX(), menu->getScreenY() - editor->getScreenY());
    }
    EXPECT_TRUE(test::writeTestPicture(picture, "halcyra-preset-menu.png"));
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages(100);

    click(barButton("save"));
    auto* dialog = modalDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(&dialog->getLookAndFeel(), &look);
    const auto withDialog = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(test::writeTestPicture(withDialog, "halcyra-save-dialog.png"));
    const auto inside = withDialog.getClippedImage(
        dialog->getBoundsInParent().transformedBy(dialog->getTransform()).reduced(4));
    EXPECT_GT(countColour(inside, look.findColour(juce::AlertWindow::backgroundColourId)), inside.getWidth() * inside.getHeight() / 3);
    EXPECT_LT(countColour(inside, juce::Colour(0xff323e44)), inside.getWidth() * inside.getHeight() / 100);
}

//==============================================================================
TEST_F(EditorUse, EveryTextTheEditorShowsIsCleanUtf8)
{
    juce::StringArray texts;
    std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
        const auto& properties = c.getProperties();
        texts.add(properties[tw::keys::helpName].toString());
        texts.add(properties[tw::keys::helpText].toString());
        if (auto* button = dynamic_cast<juce::Button*>(&c))
            texts.add(button->getButtonText());
        if (auto* label = dynamic_cast<juce::Label*>(&c))
            texts.add(label->getText());
        if (auto* box = dynamic_cast<juce::ComboBox*>(&c))
            for (int i = 0; i < box->getNumItems(); ++i)
                texts.add(box->getItemText(i));
        for (auto* child : c.getChildren())
            collect(*child);
    };
    collect(*editor);
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            texts.add(tw::lookupHelpText("Halcyra", ranged->getParameterID()));

    ASSERT_GT(texts.size(), 60);
    bool sawDash = false;
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(t.toRawUTF8(), std::numeric_limits<int>::max()));
        EXPECT_FALSE(t.containsChar(0xfffd));
        for (const auto* mojibake : { "\xc3\xa2\xe2\x82\xac", "\xc3\x83", "\xc3\x82" }) // â€, Ã, Â
            EXPECT_FALSE(t.contains(juce::CharPointer_UTF8(mojibake)));
        sawDash = sawDash || t.containsChar(0x2013);
    }
    EXPECT_TRUE(sawDash); // the Random amount's "0–100 %"
}

//==============================================================================
TEST_F(EditorUse, NoTwoCaptionsOrPillsOverlapAtAnySize)
{
    // At every size the texts stay readable (9 px at least) and apart (4 px at least); where a
    // value pill could not hold readable text, the cell leaves it out and its caption shows the
    // value under the mouse instead.
    const char* knobs[] = { "decay", "blur", "shimmer", "size", "predelay", "diffusion", "flutter", "mod",
                            "damping", "lowcut", "highcut", "mix", "output" };
    for (const auto width : { 523, 560, 610, 740, 872, 1308 })
    {
        SCOPED_TRACE(width);
        editor->setSize(width, juce::roundToInt(static_cast<float>(width) * 336.0f / 872.0f));
        test::pumpMessages(settleMs);
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> boxes;
        int pills = 0;
        for (const auto* id : knobs)
        {
            auto& k = knob(id);
            const auto origin = k.getBoundsInParent().getPosition().toFloat();
            const auto caption = k.captionTextBounds(), pill = k.valuePillBounds();
            ASSERT_FALSE(caption.isEmpty()) << id;
            EXPECT_GE(caption.getHeight(), tw::legibleTextHeight) << id;
            boxes.emplace_back(juce::String(id) + " caption", caption + origin);
            EXPECT_EQ(k.getValueEntry().isVisible(), !pill.isEmpty()) << id;
            if (pill.isEmpty())
                continue;
            ++pills;
            EXPECT_GE(pill.getHeight(), tw::smallestPillHeight) << id;
            EXPECT_TRUE(k.getLocalBounds().toFloat().contains(pill)) << id;
            boxes.emplace_back(juce::String(id) + " pill", pill + origin);
        }
        EXPECT_TRUE(pills == 0 || pills == 13) << pills; // one rule for the whole editor at a size
        if (width >= 740)
        {
            EXPECT_EQ(pills, 13);
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].second.expanded(2.0f, 0.0f).intersects(boxes[j].second.expanded(2.0f, 0.0f)))
                    << boxes[i].first << " / " << boxes[j].first;
        if (width == 523)
        {
            EXPECT_TRUE(test::writeTestPicture(editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f),
                                               "halcyra-editor-smallest.png"));
        }
    }
}

//==============================================================================
TEST_F(EditorUse, TheIntervalStripFollowsTheShimmerSettingNotItsDrift)
{
    setPlain("shimmer", 0.0f);
    const auto slot = processor.getVaryModulator().indexOf("shimmer");
    ASSERT_GE(slot, 0);
    processor.getVaryModulator().setRange(slot, 0.5f);
    processor.getVaryModulator().setRateIndex(0); // the quickest

    auto* interval = editor->findComponent("interval");
    auto* varied = processor.parameterPointer("shimmer");
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    int drifted = 0;
    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        editor->tick();
        drifted += varied->load() > 0.0f ? 1 : 0;
        ASSERT_FALSE(interval->isEnabled()) << "block " << block;
    }
    EXPECT_GT(drifted, 0); // the drift did lift the varied value
    processor.releaseResources();
}

//==============================================================================
TEST_F(EditorUse, ClickedControlsLeaveTheKeyboardAlone)
{
    ASSERT_TRUE(mouse->focusWindow());
    auto* freeze = editor->findComponent("freeze");
    auto* strip = editor->findComponent("interval");
    setPlain("shimmer", 40.0f);
    editor->tick();
    auto* rate = find<juce::ComboBox>(editor->getRandomBar(), {});
    ASSERT_NE(rate, nullptr);

    struct Case
    {
        const char* what;
        juce::Component* control;
    };
    const Case cases[] = { { "Random", find<juce::TextButton>(editor->getRandomBar(), "Random") },
                           { "dice", editor->getSectionDice().getDice().front().second.get() },
                           { "freeze", freeze },
                           { "interval", strip->getChildComponent(1) },
                           { "next", &barButton("next") } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        click(*c.control);
        EXPECT_FALSE(c.control->hasKeyboardFocus(true));
        const auto state = processor.makeSnapshot();
        const auto steps = processor.getHistorySize();
        mouse->key(juce::KeyPress(juce::KeyPress::returnKey));
        mouse->key(juce::KeyPress(juce::KeyPress::spaceKey));
        mouse->key(juce::KeyPress(juce::KeyPress::rightKey));
        test::pumpMessages(settleMs);
        EXPECT_TRUE(ambient::BaseProcessor::isSameSound(state, processor.makeSnapshot()));
        EXPECT_EQ(processor.getHistorySize(), steps);
    }

    // The Vary rate: chosen from its menu, then the arrow keys leave it alone.
    click(*rate);
    test::pumpMessages(100);
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages(100);

    EXPECT_FALSE(rate->hasKeyboardFocus(true));
    const auto rateIndex = processor.getVaryModulator().getRateIndex();
    mouse->key(juce::KeyPress(juce::KeyPress::downKey));
    test::pumpMessages(settleMs);
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), rateIndex);
}

// The Vary rates in columns, without the word repeated on every item, in the editor's text size:
// the list ends inside the editor's window instead of running far below it.
TEST_F(EditorUse, TheVaryRateListFitsTheEditor)
{
    auto* rate = find<tw::ChoiceBox>(editor->getRandomBar(), {});
    ASSERT_NE(rate, nullptr);
    const auto list = rate->makeList();
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it(list); it.next(); ++items)
        EXPECT_FALSE(it.getItem().text.startsWith("Vary")) << it.getItem().text;
    EXPECT_EQ(items, 17);
    EXPECT_EQ(rate->getText(), "Vary 1/1"); // the box still says what it is
    EXPECT_LE(editor->getLookAndFeel().getPopupMenuFont().getHeight(), 13.0f);

    ASSERT_TRUE(mouse->focusWindow());
    click(*rate);
    test::pumpMessages(150);
    auto* menu = openMenuWindow(*editor);
    ASSERT_NE(menu, nullptr);
    EXPECT_LE(menu->getScreenBounds().getBottom(), editor->getScreenBounds().getBottom());
    auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    {
        juce::Graphics g(picture);
        g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f), menu->getScreenX() - editor->getScreenX(),
                      menu->getScreenY() - editor->getScreenY());
    }
    EXPECT_TRUE(test::writeTestPicture(picture, "halcyra-rate-menu.png"));
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages(100);
}

TEST_F(EditorUse, OnlyTheProductsResizeGripIsDrawn)
{
    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*>(child))
            corner = c;
    ASSERT_NE(corner, nullptr); // the window still resizes from its corner
    const auto image = corner->createComponentSnapshot(corner->getLocalBounds(), false, 1.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;

    // The help bar's grip shows in the corner of the whole picture.
    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    const auto cornerArea = picture.getClippedImage(picture.getBounds().removeFromBottom(14).removeFromRight(14));
    int grip = 0;
    for (int y = 0; y < cornerArea.getHeight(); ++y)
        for (int x = 0; x < cornerArea.getWidth(); ++x)
            grip += cornerArea.getPixelAt(x, y).getBrightness() > 0.3f ? 1 : 0;
    EXPECT_GT(grip, 5);
}

} // namespace
