// The reverb's own editor, in-process: what it builds, its help on real mouse hovers, the
// interval's dependency on shimmer, knobs following whole-sound edits within one refresh, its
// pictures with a real measured tail, and closing it while callbacks are pending.
#include "framework/editor/Knob.h"
#include "framework/editor/ParamButton.h"
#include "kit/ChoiceButtons.h"
#include "kit/PropertyKeys.h"
#include "product/CloudSwell.h"
#include "product/Halcyra.h"
#include "product/HalcyraEditor.h"
#include "support/DesktopMouse.h"
#include "support/LayoutPictures.h"
#include "support/MessagePump.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{

constexpr int oneTickMs = 45; // a 33 ms refresh and some slack

// Gives each test a processor with an open editor, plus access to parameters and knobs by id. The
// tests run on the message thread, so timers, clicks and dialogs advance only while a test pumps
// messages.
class HalcyraEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ignoreXErrors();
        // The caller owns what createEditor returns. The assertion below stops the test before its
        // body if the editor is of another type.
        editor.reset(dynamic_cast<halcyra::Editor*>(processor.createEditor()));
        ASSERT_NE(editor, nullptr);
    }

    void TearDown() override
    {
        // The editor goes first, while the processor it refers to is still alive; whatever menus
        // or dialogs remain are closed after it.
        editor.reset();
        // Modal callbacks are delivered through the message loop, so each exit is followed by some
        // pumping before the next one is looked for. A window left open would otherwise reach the
        // next test.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState(0);
            test::pumpMessages(20);
        }
        juce::PopupMenu::dismissAllActiveMenus();
        test::pumpMessages(20);
    }

    juce::RangedAudioParameter& parameter(const char* id)
    {
        return *processor.getParameterState().getParameter(id);
    }

    void setPlain(const char* id, float value)
    {
        auto& p = parameter(id);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    // The id must belong to a knob the editor has: an unknown one gives a null pointer here, and a
    // control of another kind makes the cast throw.
    ambient::Knob& knob(const char* id)
    {
        return dynamic_cast<ambient::Knob&>(*editor->findComponent(id));
    }

    // Every knob shows its parameter's value.
    void expectKnobsShowTheSound()
    {
        // The interval and freeze are missing because a button strip and a single button show
        // them, not knobs.
        for (const auto* id : { "decay", "blur", "shimmer", "size", "predelay", "diffusion", "flutter", "mod", "damping",
                                "lowcut", "highcut", "mix", "output" })
        {
            auto& p = parameter(id);
            // The slider holds plain units and the parameter 0 to 1, so the latter is converted
            // first. The tolerance scales with the range: a parameter that spans 100 may differ by
            // 0.01.
            EXPECT_NEAR(knob(id).getSlider().getValue(), p.convertFrom0to1(p.getValue()),
                        1.0e-4 * (p.getNormalisableRange().end - p.getNormalisableRange().start))
                << id;
        }
    }

    // Members are destroyed in reverse order, so the processor has to stay declared before the
    // editor that uses it.
    halcyra::Halcyra processor;
    std::unique_ptr<halcyra::Editor> editor;
};

TEST_F(HalcyraEditorTest, OpensAtItsDesignSizeAndResizesWithinItsLimits)
{
    EXPECT_EQ(editor->getWidth(), 872);
    EXPECT_EQ(editor->getHeight(), 336);
    const auto* constrainer = editor->getConstrainer();
    // The limits are 0.6 and 2.5 times the design size, rounded: 872 x 0.6 = 523.2 gives 523, 336
    // x 0.6 = 201.6 gives 202, and 872 x 2.5 = 2180.
    EXPECT_EQ(constrainer->getMinimumWidth(), 523);
    EXPECT_EQ(constrainer->getMinimumHeight(), 202);
    EXPECT_EQ(constrainer->getMaximumWidth(), 2180);
    EXPECT_EQ(constrainer->getMaximumHeight(), 840);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 872.0 / 336.0);

    // setSize does not consult the constrainer, so the last two sizes really break the aspect
    // ratio; the layout must keep its children inside even then.
    for (const auto& [w, h] : { std::pair { 523, 202 }, { 2180, 840 }, { 1400, 336 }, { 872, 900 } })
    {
        editor->setSize(w, h);
        for (auto* child : editor->getChildren())
        {
            if (child->isVisible())
            {
                EXPECT_TRUE(editor->getLocalBounds().contains(child->getBounds())) << w << " x " << h;
            }
        }
        const auto* tail = editor->findComponent("tail");
        const auto* cell = editor->getLayout().findCell("tail");
        // Top and bottom edges are rounded separately, so cells that share an edge meet without a
        // gap or overlap. That can differ from rounding the height alone: y = 10.4 and h = 10.4 at
        // scale 1 run from 10 to 21, a height of 11, where the rounded height would be 10.
        EXPECT_EQ(tail->getHeight(), juce::roundToInt((cell->y + cell->h) * editor->getScale())
                                         - juce::roundToInt(cell->y * editor->getScale()));
    }
}

TEST_F(HalcyraEditorTest, BuildsOneControlPerParameterByKindAndRole)
{
    // The number is the role stored in the slider's properties. A new knob needs a row here and an
    // entry in expectKnobsShowTheSound, or neither test covers it.
    const std::pair<const char*, int> roles[] = { { "decay", 0 },     { "blur", 0 },     { "shimmer", 0 }, { "size", 1 },
                                                  { "predelay", 1 },  { "diffusion", 1 }, { "flutter", 1 }, { "mod", 1 },
                                                  { "damping", 2 },   { "lowcut", 2 },   { "highcut", 2 }, { "mix", 2 },
                                                  { "output", 2 } };
    for (const auto& [id, role] : roles)
    {
        auto& k = knob(id);
        EXPECT_TRUE(k.isCellMode()) << id;
        EXPECT_EQ(static_cast<int>(k.getSlider().getProperties()[tw::keys::knobRole]), role) << id;
        EXPECT_FALSE(k.getLabel().isVisible()) << id;
        EXPECT_EQ(k.getProperties()["twParameterID"].toString(), juce::String(id));
    }
    // The caption is a name of its own and not the id, which is "mod" here.
    EXPECT_EQ(knob("mod").getCaptionName(), "Modulation");

    auto* strip = dynamic_cast<tw::ChoiceButtons*>(editor->findComponent("interval"));
    ASSERT_NE(strip, nullptr);
    juce::StringArray names;
    for (int i = 0; i < strip->getNumButtons(); ++i)
        names.add(strip->getButton(i).getButtonText());
    // The comparison covers the order as well as the texts, so moving a choice fails as surely as
    // renaming one.
    EXPECT_EQ(names, juce::StringArray({ "+12", "+7", "+19", "+24", "-12" }));
    EXPECT_NE(dynamic_cast<ambient::ParamButton*>(editor->findComponent("freeze")), nullptr);
    EXPECT_NE(dynamic_cast<halcyra::CloudSwell*>(editor->findComponent("tail")), nullptr);
    // An unknown id gives a null pointer, which callers that dereference the result rely on never
    // meeting.
    EXPECT_EQ(editor->findComponent("nothing"), nullptr);

    juce::StringArray dice;
    // Collects the cell names in the order the dice are kept; other tests click the front one,
    // which is that of the decay section.
    for (const auto& [cell, button] : editor->getSectionDice().getDice())
        dice.add(cell);
    EXPECT_EQ(dice, juce::StringArray({ "decay-section$dice", "space$dice", "tone$dice", "motion$dice" }));
}

TEST_F(HalcyraEditorTest, HoverHelpReadsFromTheHelpBar)
{
    test::DesktopMouse mouse(*editor);
    ASSERT_TRUE(mouse.isReady());
    const juce::String tailHelp = "The real tail: the wet level over the last RT60 seconds (0 to -60 dB), the light "
                                  "crest the shimmer fed back; the dashed guide is the ideal decay, flat with Freeze";
    // One hover: the cell to point at and the name, text and value the help bar must then show.
    // Only the two knobs among the cases have a value.
    struct Case
    {
        const char* cell;
        const char* name;
        juce::String text;
        bool hasValue;
    };
    const Case cases[] = { { "size", "Size", "Size of the space (Alt+drag: random range)", true },
                           { "freeze", "Freeze", "Hold the current cloud forever", false },
                           { "interval", "Interval", "Interval of the shimmer", false },
                           { "tail", "Tail", tailHelp, false },
                           { "flutter", "Flutter", "Fast movement inside the tail (Alt+drag: random range)", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cell);
        // Looked up by the cell's id, since the name in the help bar may be spelled differently.
        auto* target = editor->findComponent(c.cell);
        ASSERT_NE(target, nullptr);
        const auto centre = target->getLocalBounds().getCentre().toFloat();
        // The help bar looks every 50 ms; on a busy machine (or a display other tests move the
        // pointer on) its first look may come later, so the pointer is brought back meanwhile.
        for (int waited = 0; waited < 1200 && editor->getHelpBar().getShown().name != c.name; waited += 120)
        {
            mouse.move(*target, centre);
            test::pumpMessages(120);
        }
        // If the wait ran out, the help bar still holds something else, and these checks report
        // what it showed.
        const auto& shown = editor->getHelpBar().getShown();
        EXPECT_EQ(shown.name, juce::String(c.name));
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.value.isNotEmpty(), c.hasValue) << shown.value;
    }
    mouse.leave();
}

TEST_F(HalcyraEditorTest, TheIntervalIsEnabledOnlyWhileShimmerSounds)
{
    auto* interval = editor->findComponent("interval");
    setPlain("shimmer", 0.0f);
    // Calling tick directly applies the change at once, without waiting for the editor's own
    // refresh. The later steps pump messages instead, so they also prove that the refresh runs by
    // itself.
    editor->tick();
    EXPECT_FALSE(interval->isEnabled());

    setPlain("shimmer", 30.0f);
    test::pumpMessages(oneTickMs);
    EXPECT_TRUE(interval->isEnabled());

    // Host automation arrives on a thread of the host's.
    std::thread host([this] { setPlain("shimmer", 0.0f); });
    // The join ends the write before any message is pumped. This thread is blocked meanwhile, so
    // the editor can only notice the change on a later refresh.
    host.join();
    test::pumpMessages(oneTickMs);
    EXPECT_FALSE(interval->isEnabled());
}

// The tail view moves on the editor's tick, not on a clock of its own: new points it shows
// repaint in the same frame as the knobs that Vary moves.
TEST_F(HalcyraEditorTest, TheTailViewMovesOnTheEditorsTick)
{
    auto* tail = dynamic_cast<halcyra::CloudSwell*>(editor->findComponent("tail"));
    ASSERT_NE(tail, nullptr);
    EXPECT_TRUE(tail->isRefreshedByOwner());
    auto& meters = processor.getMeters();
    // Stands in for the audio side: it stores the value first and raises the count after it, so a
    // counted point is already there to read. The index wraps at the history's length while the
    // count keeps growing.
    auto writePoints = [&meters](int points)
    {
        for (int i = 0; i < points; ++i)
        {
            meters.wetHistory[static_cast<size_t>(meters.writeCount.load() % halcyra::Meters::historyLength)] = 0.1f;
            meters.writeCount = meters.writeCount.load() + 1;
        }
    };
    writePoints(200);
    // This tick takes in the 200 points, so the baseline read next has no earlier points left to
    // draw.
    editor->tick();
    const auto before = tail->getRepaintRequests();
    tail->displayRefreshed(1.0); // a refresh of its own does nothing now
    tail->fallbackTick();
    EXPECT_EQ(tail->getRepaintRequests(), before);
    writePoints(3);
    editor->tick();
    // Three new points in one tick cost a single repaint, not one for each point.
    EXPECT_EQ(tail->getRepaintRequests(), before + 1);
}

TEST_F(HalcyraEditorTest, KnobsFollowWholeSoundEditsWithinATick)
{
    processor.setRandomAmount(1.0f);
    // The order matters: undo needs the random edit before it, and redo needs the undo. The
    // remaining entries cover a queued button click, a program change from another thread and a
    // state taken from a second processor.
    const std::pair<const char*, std::function<void()>> edits[] = {
        { "random", [this] { processor.randomize(); } },
        { "undo", [this] { processor.undo(); } },
        { "redo", [this] { processor.redo(); } },
        { "dice", [this] { editor->getSectionDice().getDice().front().second->triggerClick(); } },
        { "program from a host thread", [this] { std::thread([this] { processor.setCurrentProgram(4); }).join(); } },
        { "host state", [this] {
              juce::MemoryBlock state;
              halcyra::Halcyra other;
              other.setCurrentProgram(2);
              other.getStateInformation(state);
              processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
          } },
    };
    for (const auto& [what, edit] : edits)
    {
        SCOPED_TRACE(what);
        edit();
        // This wait has to cover both the queued click of the dice case and the editor's next
        // refresh.
        test::pumpMessages(oneTickMs);
        expectKnobsShowTheSound();
    }
}

//==============================================================================
// Half a second of noise and then silence through the processor, so the tail view shows a real
// measured tail, then the editor drawn as a user sees it.
void playBursts(halcyra::Halcyra& processor, double seconds)
{
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    juce::Random noise(8);
    // Four seconds make 4 x 48000 / 512 = 375 blocks; a fraction of a block is dropped.
    const auto blocks = static_cast<int>(seconds * 48000.0 / 512.0);
    for (int b = 0; b < blocks; ++b)
    {
        // processBlock leaves its output in this buffer, so without clearing it the reverb would
        // be fed its own tail during the silent part.
        buffer.clear();
        if (b < 40) // half a second of noise, then the tail
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(c, i, 0.5f * (noise.nextFloat() - 0.5f));
        processor.processBlock(buffer, midi);
    }
}

TEST_F(HalcyraEditorTest, PicturesWithARealTail)
{
    setPlain("decay", 6.0f);
    setPlain("shimmer", 45.0f);
    playBursts(processor, 4.0);
    // Four seconds give about 400 points at 480 samples each, so a count above 300 shows that the
    // meters ran for most of the tail.
    ASSERT_GT(processor.getMeters().writeCount.load(), 300);

    struct Picture
    {
        float scale;
        bool frozen;
        const char* file;
    };
    for (const auto& p : { Picture { 1.0f, false, "halcyra-editor@1x.png" }, Picture { 1.5f, false, "halcyra-editor@1.5x.png" },
                           Picture { 2.0f, false, "halcyra-editor@2x.png" }, Picture { 1.0f, true, "halcyra-editor-freeze@1x.png" } })
    {
        SCOPED_TRACE(p.file);
        // Set on every pass, so no picture depends on the freeze state of the one before it.
        setPlain("freeze", p.frozen ? 1.0f : 0.0f);
        editor->setSize(juce::roundToInt(872.0f * p.scale), juce::roundToInt(336.0f * p.scale));
        // The editor picks up the freeze change on its refresh, so a snapshot taken before one
        // could show the old state.
        test::pumpMessages(oneTickMs);
        // Scale 1 makes one image pixel equal one editor unit, so the component bounds below serve
        // directly as pixel coordinates. The larger pictures come from the resized editor.
        const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(test::writeTestPicture(image, p.file));

        // The tail view carries a curve and its shimmer crest.
        auto* tail = dynamic_cast<halcyra::CloudSwell*>(editor->findComponent("tail"));
        EXPECT_FALSE(tail->getWetLine().isEmpty());
        EXPECT_FALSE(tail->getShimmerLine().isEmpty());
        // Every knob draws in its cell.
        for (const auto* id : { "decay", "size", "damping", "output" })
        {
            const auto bounds = editor->findComponent(id)->getBounds();
            // Reads every second pixel in both directions, a quarter of the cell, and counts the
            // bright ones. An empty dark cell stays at or below 20.
            int lit = 0;
            for (int y = bounds.getY(); y < bounds.getBottom(); y += 2)
                for (int x = bounds.getX(); x < bounds.getRight(); x += 2)
                    lit += image.getPixelAt(x, y).getBrightness() > 0.4f ? 1 : 0;
            EXPECT_GT(lit, 20) << id;
        }
    }
}

//==============================================================================
TEST_F(HalcyraEditorTest, ClosingWithCallbacksPendingReachesNothingDead)
{
    test::TemporaryHome home;
    // Searches direct children only and returns null when no button has that name.
    auto findButton = [](juce::Component& parent, const juce::String& name) -> juce::Button*
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getName() == name)
                return button;
        return nullptr;
    };

    // One way to leave work pending: start sets it off, and the loop then closes the editor.
    struct Case
    {
        const char* what;
        std::function<void(halcyra::Editor&)> start;
    };
    const Case cases[] = {
        { "dice click", [](halcyra::Editor& e) { e.getSectionDice().getDice().front().second->triggerClick(); } },
        { "preset menu", [&](halcyra::Editor& e) { findButton(e.getPresetBar(), "preset")->triggerClick(); } },
        { "save dialog", [&](halcyra::Editor& e) { findButton(e.getPresetBar(), "save")->triggerClick(); } },
        { "refresh tick", [](halcyra::Editor&) { std::this_thread::sleep_for(std::chrono::milliseconds(40)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new editor for each case; the first pass replaces the one SetUp made.
        editor.reset(dynamic_cast<halcyra::Editor*>(processor.createEditor()));
        editor->setVisible(true);
        editor->addToDesktop(0); // menus and dialogs need the editor on the desktop
        test::pumpMessages(10);
        c.start(*editor);
        // triggerClick only posts a message. Without pumping here, the dice click is still queued
        // when the editor is destroyed, which is the case under test.
        if (std::string(c.what) != "dice click")
            test::pumpMessages(60); // the menu or dialog is open now
        // Taken just before closing, so any edit that a late callback makes afterwards shows up as
        // a different size.
        const auto history = processor.getHistorySize();
        editor.reset();
        // Gives messages that were queued for the closed editor their chance to arrive.
        test::pumpMessages(60);
        // A dialog of the closed editor went with it.
        EXPECT_EQ(dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()), nullptr);
        juce::PopupMenu::dismissAllActiveMenus();
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            // Saving from a dialog whose editor is gone does nothing.
            if (auto* dialog = dynamic_cast<juce::AlertWindow*>(modal))
                dialog->exitModalState(1);
            else
                modal->exitModalState(0);
            test::pumpMessages(20);
        }
        test::pumpMessages(20);
        EXPECT_EQ(processor.getHistorySize(), history) << "a callback ran for a closed editor";
    }
    // The search goes through all subfolders, so a preset written anywhere under the temporary
    // home would be found.
    EXPECT_TRUE(home.folder().findChildFiles(juce::File::findFiles, true, "*.twpreset").isEmpty());
}

} // namespace
