// The reverb's editor driven as a user drives it: real mouse and keyboard events through its
// window, pixels of what it draws. Typing values, the look of menus and dialogs, clean texts,
// readable small sizes, focus after clicks, the Vary rate list, one grip.
#include "EditorUseFixture.h"
#include "kit/ChoiceBox.h"
#include "kit/HelpTexts.h"
#include "kit/KnobCaption.h"
#include "kit/PropertyKeys.h"
#include "support/LayoutPictures.h"


namespace
{

using test::EditorUse;
using test::openMenuWindow;
using test::settleMs;

//==============================================================================
TEST_F(EditorUse, AValueIsTypedOnTheKnobsPillAsOneUndoStep)
{
    // Below a certain editor size the pills are left out, so this makes sure there is a field to
    // click before the cases run.
    ASSERT_TRUE(knob("decay").getValueEntry().isVisible());
    // Typed keys reach the field only while the editor's window holds the keyboard focus.
    ASSERT_TRUE(mouse->focusWindow());

    // What the user means, in the control's unit or a relative of it; unreadable text keeps the
    // value and the help bar says why. Escape keeps it too.
    constexpr float refused = -1.0e9f;
    // One typed entry: the value set beforehand, the text, and the plain value it should leave.
    // finishKey defaults to Return, so only a case that ends otherwise names its key.
    struct Case
    {
        const char* id;
        float before;
        const char* typed;
        float expected; // plain value after Return, or `refused`
        int finishKey = juce::KeyPress::returnKey;
    };
    // Units convert to the control's own: "0.1s" on predelay becomes 100 ms, and "12k" on highcut
    // 12000 Hz. A readable number outside the range lands on the nearest end, so "800 Hz" gives
    // 1000 and "-inf" on output gives -24. A unit of the wrong kind, such as "12 ms" on highcut,
    // is refused, and so is "-inf" on mix.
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
        // Both are read after setPlain, so that whatever setting the start value does to the
        // history is not counted against the typing.
        const auto before = parameter(c.id).getValue();
        const auto steps = processor.getHistorySize();
        click(field);
        ASSERT_TRUE(field.isOpen());
        EXPECT_TRUE(field.getField()->hasKeyboardFocus(false));
        // The field opens with the same text the slider itself gives for the value, unit and
        // rounding included.
        EXPECT_EQ(field.getField()->getText(), k.getSlider().getTextFromValue(c.before));
        EXPECT_EQ(field.getField()->getHighlightedText(), field.getField()->getText()); // all selected: typing replaces it

        mouse->type(c.typed);
        mouse->key(juce::KeyPress(c.finishKey));
        test::pumpMessages(settleMs);
        EXPECT_FALSE(field.isOpen());
        // The exact float comparison holds because refused is a constant copied unchanged into the
        // case, and it lies far outside the values expected elsewhere in the table.
        if (c.expected == refused)
        {
            // A refused entry must not write the parameter at all, so the normalised value is
            // compared exactly and not within a tolerance.
            EXPECT_EQ(parameter(c.id).getValue(), before);
            EXPECT_EQ(processor.getHistorySize(), steps);
            // Only Return on unreadable text owes the user an explanation; Escape is a deliberate
            // cancel and is not checked for a message.
            if (c.finishKey == juce::KeyPress::returnKey)
            {
                const auto shown = editor->getHelpBar().getShown();
                EXPECT_EQ(shown.name, k.getCaptionName());
                EXPECT_TRUE(shown.text.contains("stays")) << shown.text;
            }
            continue;
        }
        // The tolerance grows with the value: 12 s may be off by 0.012 and 12000 Hz by 12, while
        // anything of size 1 or less gets 0.001.
        EXPECT_NEAR(plain(c.id), c.expected, 1.0e-3f * std::max(1.0f, std::abs(c.expected)));
        // A single undo has to reach the value from before the typing; an entry recorded as
        // several steps would stop part of the way back.
        processor.undo();
        EXPECT_NEAR(parameter(c.id).getValue(), before, 1.0e-6f);
    }
    auto& decay = knob("decay");
    auto& entry = decay.getValueEntry();

    // A click elsewhere cancels; a double-click on the dial still resets.
    setPlain("decay", 30.0f);
    // The typed 50 is never confirmed with Return, so the click on another control has to close
    // the field and leave decay at 30.
    click(entry);
    mouse->type("50");
    click(*editor->findComponent("tail"));
    EXPECT_FALSE(entry.isOpen());
    EXPECT_NEAR(plain("decay"), 30.0f, 1.0e-3f);
    mouse->doubleClick(decay.getSlider(), decay.getSlider().getLocalBounds().getCentre().toFloat());
    test::pumpMessages(settleMs);
    // 8 is the value the double-click resets decay to, clearly apart from both the 30 that was set
    // and the 50 that was typed.
    EXPECT_NEAR(plain("decay"), 8.0f, 1.0e-3f);

    // The help bar says how, over the pill.
    mouse->move(entry, entry.getLocalBounds().getCentre().toFloat());
    // The help bar looks for the pointer every 50 ms, so 120 ms leaves room for two looks.
    test::pumpMessages(120);
    EXPECT_EQ(editor->getHelpBar().getShown().name, "Decay");
    EXPECT_TRUE(editor->getHelpBar().getShown().text.contains("type a value")) << editor->getHelpBar().getShown().text;
}


//==============================================================================
// Pixels of one colour, within a little, in a picture.
int countColour(const juce::Image& image, juce::Colour colour, int tolerance = 6)
{
    // Each of red, green and blue must lie within the tolerance, limits included; alpha is not
    // compared.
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

// The look is checked twice over: the menu and the dialog must hold the editor's own LookAndFeel
// object, and its colours must fill a fair share of the pixels actually drawn. The second check
// catches a window that has the right look but paints itself with other colours.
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
    // The menu is a desktop window of its own, so the key is handed straight to that window's
    // peer.
    menu->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey)); // the first item lights up
    test::pumpMessages(100);
    const auto menuImage = menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f);
    // The limits are shares of the menu's area, so they hold whatever size it opens at: over a
    // third background, over a fiftieth highlight for the one lit item. Text covers few pixels and
    // its edges blend into the background, hence the plain count of 20 and the wider tolerance of
    // 30.
    const auto area = menuImage.getWidth() * menuImage.getHeight();
    EXPECT_GT(countColour(menuImage, background), area / 3);
    EXPECT_GT(countColour(menuImage, highlight), area / 50);
    EXPECT_GT(countColour(menuImage, text, 30), 20);
    EXPECT_LT(countColour(menuImage, juce::Colour(0xff323e44)), area / 100); // JUCE's stock blue-grey

    EXPECT_TRUE(test::writeTestPicture(test::pictureWithMenu(*editor, *menu), "halcyra-preset-menu.png"));
    // An open menu is modal and would take the next click for itself, so it has to be gone before
    // Save is clicked.
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages(100);

    click(barButton("save"));
    auto* dialog = modalDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(&dialog->getLookAndFeel(), &look);
    const auto withDialog = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(test::writeTestPicture(withDialog, "halcyra-save-dialog.png"));
    // The dialog is drawn within the editor's picture, so its area is cut out of that; 4 pixels
    // are trimmed from each side to keep the edge out of the count.
    const auto inside = withDialog.getClippedImage(
        dialog->getBoundsInParent().transformedBy(dialog->getTransform()).reduced(4));
    EXPECT_GT(countColour(inside, look.findColour(juce::AlertWindow::backgroundColourId)), inside.getWidth() * inside.getHeight() / 3);
    EXPECT_LT(countColour(inside, juce::Colour(0xff323e44)), inside.getWidth() * inside.getHeight() / 100);
}

//==============================================================================
TEST_F(EditorUse, EveryTextTheEditorShowsIsCleanUtf8)
{
    juce::StringArray texts;
    // A std::function and not a plain lambda, because it calls itself for each child; it captures
    // itself by reference and so must not outlive this scope. A component without a help property
    // just adds an empty string, which passes the checks below.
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
    // Help texts are also looked up by parameter ID, which covers parameters whose text no
    // component happens to carry at this moment.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            texts.add(tw::lookupHelpText("Halcyra", ranged->getParameterID()));

    // Guards against a walk that finds next to nothing and so passes every check in the loop.
    ASSERT_GT(texts.size(), 60);
    bool sawDash = false;
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.toStdString());
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(t.toRawUTF8(), std::numeric_limits<int>::max()));
        // U+FFFD is the replacement character, which decoders put where bytes could not be read;
        // it is valid UTF-8 itself, so the check above lets it through.
        EXPECT_FALSE(t.containsChar(0xfffd));
        // These appear when UTF-8 is read as Windows-1252 and encoded again: the three bytes of an
        // en dash turn into three characters, starting with the first pair here. The result is
        // valid UTF-8 too, so it has to be searched for.
        for (const auto* mojibake : { "\xc3\xa2\xe2\x82\xac", "\xc3\x83", "\xc3\x82" }) // â€, Ã, Â
            EXPECT_FALSE(t.contains(juce::CharPointer_UTF8(mojibake)));
        sawDash = sawDash || t.containsChar(0x2013);
    }
    // Plain ASCII would pass all the checks above, so at least one en dash must have come through
    // intact.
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
        // The height follows the 872 x 336 proportions, rounded: 523 gives 202 and 1308 gives 504.
        editor->setSize(width, juce::roundToInt(static_cast<float>(width) * 336.0f / 872.0f));
        test::pumpMessages(settleMs);
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> boxes;
        int pills = 0;
        for (const auto* id : knobs)
        {
            auto& k = knob(id);
            // Caption and pill bounds are relative to their knob; adding the knob's position makes
            // them comparable between knobs, provided the knobs share one parent.
            const auto origin = k.getBoundsInParent().getPosition().toFloat();
            const auto caption = k.captionTextBounds(), pill = k.valuePillBounds();
            ASSERT_FALSE(caption.isEmpty()) << id;
            EXPECT_GE(caption.getHeight(), tw::legibleTextHeight) << id;
            boxes.emplace_back(juce::String(id) + " caption", caption + origin);
            // The entry field must be showing exactly when the layout has room for a pill;
            // otherwise there would be an invisible pill to click or a visible one without a
            // place.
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
        // Each pair is compared once, a knob's own caption and pill included. Widening both boxes
        // by 2 px at each side demands a 4 px gap: boxes ending at 100 and starting at 103 grow to
        // 102 and 101 and collide, while a start at 104 just passes. Nothing is added vertically,
        // so boxes may sit close above each other.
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
    // The setting stays at zero throughout, so only the Vary drift can lift the value the sound
    // uses.
    setPlain("shimmer", 0.0f);
    const auto slot = processor.getVaryModulator().indexOf("shimmer");
    ASSERT_GE(slot, 0);
    processor.getVaryModulator().setRange(slot, 0.5f);
    processor.getVaryModulator().setRateIndex(0); // the quickest

    auto* interval = editor->findComponent("interval");
    // This is the value with the drift applied, as against the parameter's own setting, which the
    // strip has to follow.
    auto* varied = processor.parameterPointer("shimmer");
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    int drifted = 0;
    // 400 blocks of 512 samples at 48 kHz are about 4.3 seconds of sound, time for the drift to
    // move.
    for (int block = 0; block < 400; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        // The tick is called by hand after each block, so the strip is refreshed against the
        // latest drifted value without waiting for the message loop.
        editor->tick();
        drifted += varied->load() > 0.0f ? 1 : 0;
        ASSERT_FALSE(interval->isEnabled()) << "block " << block;
    }
    // Without any drift the strip would stay disabled for the wrong reason and the test would
    // prove nothing.
    EXPECT_GT(drifted, 0); // the drift did lift the varied value
    processor.releaseResources();
}

//==============================================================================
TEST_F(EditorUse, ClickedControlsLeaveTheKeyboardAlone)
{
    ASSERT_TRUE(mouse->focusWindow());
    auto* freeze = editor->findComponent("freeze");
    auto* strip = editor->findComponent("interval");
    // At zero shimmer the interval strip is disabled and could not be clicked; the tick lets the
    // editor take up the new setting.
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
        // Taken after the click, because the click itself may change the sound, as the dice and
        // next do. Only what the keys do afterwards is measured.
        const auto state = processor.makeSnapshot();
        const auto steps = processor.getHistorySize();
        // Return and space would press a focused button again and the arrow could move a focused
        // control, so any focus left behind would show as a changed sound or a new history step.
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
    // Read once the menu is closed, so the comparison sees only the effect of the arrow key, which
    // would step a focused combo box to another item.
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
    // The list is built without being opened, so its items can be read directly; the iterator
    // stays on the top level and does not enter submenus.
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
    // The menu is a separate window, so the two bottoms are compared in screen coordinates.
    EXPECT_LE(menu->getScreenBounds().getBottom(), editor->getScreenBounds().getBottom());
    EXPECT_TRUE(test::writeTestPicture(test::pictureWithMenu(*editor, *menu), "halcyra-rate-menu.png"));
    juce::PopupMenu::dismissAllActiveMenus();
    test::pumpMessages(100);
}

// The corner component must stay, since it takes the drag, but must paint nothing; the visible
// grip has to come from elsewhere in the editor. One picture is taken of the component alone and
// one of the whole editor.
TEST_F(EditorUse, OnlyTheProductsResizeGripIsDrawn)
{
    juce::ResizableCornerComponent* corner = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*>(child))
            corner = c;
    ASSERT_NE(corner, nullptr); // the window still resizes from its corner
    // Drawn by itself, without the editor behind it, the component leaves every pixel fully
    // transparent unless it paints something.
    const auto image = corner->createComponentSnapshot(corner->getLocalBounds(), false, 1.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << ", " << y;

    // The help bar's grip shows in the corner of the whole picture.
    const auto picture = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    // The bottom strip is cut first and its right end next, leaving the last 14 x 14 pixels of the
    // picture.
    const auto cornerArea = picture.getClippedImage(picture.getBounds().removeFromBottom(14).removeFromRight(14));
    int grip = 0;
    for (int y = 0; y < cornerArea.getHeight(); ++y)
        for (int x = 0; x < cornerArea.getWidth(); ++x)
            grip += cornerArea.getPixelAt(x, y).getBrightness() > 0.3f ? 1 : 0;
    // More than 5 of the 196 pixels must be brighter than 0.3, enough to show that a grip is drawn
    // without fixing its exact shape.
    EXPECT_GT(grip, 5);
}

} // namespace
