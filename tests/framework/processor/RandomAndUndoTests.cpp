/*
 * Exercises the processor's random changes, its undo history and its comparison of sounds.
 * Randomizing, loading a program and performUndoable record history entries by themselves, while a
 * bare parameter change does not and needs pushUndoSnapshot or a later undo to be recorded. Equal
 * sounds add no second entry, so many tests check the history's size as well as the values.
 * Program changes from another thread take a different path: they apply the sound without
 * recording it, and the message thread must hear of the new values before the program notice is
 * acted on.
 */
#include "product/Halcyra.h"
#include "support/MessagePump.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{

// Gives each test a fresh processor, so the history starts empty and the parameters at their
// defaults. The helpers separate the two scales in use: normalised values from 0 to 1, as hosts
// see them, and plain values in the parameter's own unit.
class RandomAndUndo : public ::testing::Test
{
protected:
    juce::RangedAudioParameter* parameter(const char* id) { return processor.getParameterState().getParameter(id); }
    float normalised(const char* id) { return parameter(id)->getValue(); }
    float plain(const char* id) { return processor.getParameterState().getRawParameterValue(id)->load(); }
    void setPlain(const char* id, float value) { parameter(id)->setValueNotifyingHost(parameter(id)->convertTo0to1(value)); }

    halcyra::Halcyra processor;
};

TEST_F(RandomAndUndo, RandomLeavesLevelsAndFreezeAloneAndStaysWithinTheAmount)
{
    processor.setRandomAmount(0.3f);
    for (int round = 0; round < 200; ++round)
    {
        // Set again in each round, so the limits below always refer to the same start: 0.95 - 0.3
        // = 0.65 at the bottom, while 0.95 + 0.3 is cut off at 1.
        parameter("blur")->setValueNotifyingHost(0.95f);
        parameter("mix")->setValueNotifyingHost(0.4f);
        parameter("output")->setValueNotifyingHost(0.6f);
        parameter("freeze")->setValueNotifyingHost(0.0f);
        processor.randomize();

        EXPECT_GE(normalised("blur"), 0.65f - 1.0e-6f);
        EXPECT_LE(normalised("blur"), 1.0f);
        EXPECT_EQ(normalised("mix"), 0.4f);
        EXPECT_EQ(normalised("output"), 0.6f);
        EXPECT_EQ(normalised("freeze"), 0.0f);
    }
}

TEST_F(RandomAndUndo, ChoicesAndTogglesFollowTheAmount)
{
    test::TestProcessor small;
    auto& state = small.getParameterState();
    // A fixed seed gives the same draws on each run, so the rates checked below cannot fail by
    // chance from one run to the next.
    juce::Random random(5);
    int redrawnShapes = 0, flips = 0, unchangedAtZero = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const auto holdBefore = state.getParameter("hold")->getValue();
        ambient::randomizeParameter(*state.getParameter("hold"), 1.0f, random);
        flips += state.getParameter("hold")->getValue() != holdBefore ? 1 : 0;

        // Back to the first choice before each redraw, so that a value other than 0 afterwards
        // means the draw chose differently.
        state.getParameter("shape")->setValueNotifyingHost(0.0f);
        ambient::randomizeParameter(*state.getParameter("shape"), 1.0f, random);
        redrawnShapes += state.getParameter("shape")->getValue() != 0.0f ? 1 : 0;

        const auto levelBefore = state.getParameter("level")->getValue();
        ambient::randomizeParameter(*state.getParameter("level"), 0.0f, random);
        unchangedAtZero += state.getParameter("level")->getValue() == levelBefore ? 1 : 0;
    }
    // At full amount a toggle flips about half the time. Over 2000 rounds the standard deviation
    // of that rate is about 0.011, so 0.05 leaves ample room.
    EXPECT_NEAR(flips / 2000.0, 0.5, 0.05);
    EXPECT_NEAR(redrawnShapes / 2000.0, 2.0 / 3.0, 0.05); // a redraw may land on the same choice
    EXPECT_EQ(unchangedAtZero, 2000);
}

TEST_F(RandomAndUndo, ZeroAmountStillMakesAnUndoStep)
{
    processor.setRandomAmount(0.0f);
    setPlain("decay", 11.0f);
    processor.randomize();
    EXPECT_FLOAT_EQ(plain("decay"), 11.0f);
    EXPECT_EQ(processor.getHistorySize(), 1); // before and after are the same sound
    // The single entry is the current one, so there is nothing earlier to step back to.
    EXPECT_FALSE(processor.canUndo());

    // Amounts are clamped to 0..1 and not refused.
    processor.setRandomAmount(-2.0f);
    EXPECT_EQ(processor.getRandomAmount(), 0.0f);
    processor.setRandomAmount(7.0f);
    EXPECT_EQ(processor.getRandomAmount(), 1.0f);
}

TEST_F(RandomAndUndo, SectionDiceMovesOnlyItsParameters)
{
    processor.setRandomAmount(1.0f);
    const auto before = normalised("highcut");
    for (int round = 0; round < 20; ++round)
        processor.randomizeSection({ "decay", "mix" });
    EXPECT_EQ(normalised("highcut"), before);
    // Mix keeps its value even when a section names it, just as it does in a full randomize.
    EXPECT_EQ(normalised("mix"), parameter("mix")->getDefaultValue());
    EXPECT_NE(normalised("decay"), parameter("decay")->getDefaultValue());
}

TEST_F(RandomAndUndo, UndoAndRedoWalkTheHistory)
{
    processor.setCurrentProgram(1);
    processor.setCurrentProgram(2);
    // Loading the first program also records the sound that was there before it, which is how two
    // loads make three entries.
    EXPECT_EQ(processor.getHistorySize(), 3); // Init, Morning Haze, Velorin Wash
    EXPECT_TRUE(processor.canUndo());
    EXPECT_FALSE(processor.canRedo());

    processor.undo();
    // The decay tells the entries apart: 8 s for the first, 6 s for the second and 18 s for the
    // third.
    EXPECT_FLOAT_EQ(plain("decay"), 6.0f);
    processor.undo();
    EXPECT_FLOAT_EQ(plain("decay"), 8.0f);
    processor.undo(); // at the oldest entry: nothing more
    EXPECT_FLOAT_EQ(plain("decay"), 8.0f);
    EXPECT_TRUE(processor.canRedo());

    processor.redo();
    processor.redo();
    EXPECT_FLOAT_EQ(plain("decay"), 18.0f);
    processor.redo();
    EXPECT_FLOAT_EQ(plain("decay"), 18.0f);
}

TEST_F(RandomAndUndo, AKnobMoveAfterUndoIsOverwrittenByRedo)
{
    processor.setCurrentProgram(1);
    processor.undo();
    setPlain("blur", 5.0f); // a plain knob move records nothing
    // Unlike undo, redo does not record the live sound first. It restores the whole next entry, so
    // the 5 is lost and blur returns to the program's 70.
    processor.redo();
    EXPECT_FLOAT_EQ(plain("blur"), 70.0f);
}

TEST_F(RandomAndUndo, AVaryRangeEditAfterUndoDropsTheRedo)
{
    processor.setCurrentProgram(1);
    processor.undo();
    processor.pushUndoSnapshot(); // the knob records when a range edit starts
    processor.getVaryModulator().setRange(0, 0.3f);
    // Only now does the sound differ from the entry that undo returned to. Recording it after that
    // entry discards the program that lay ahead.
    processor.pushUndoSnapshot(); // and when it ends
    EXPECT_FALSE(processor.canRedo());
    processor.redo();
    EXPECT_FLOAT_EQ(plain("decay"), 8.0f);
    // With nothing ahead, redo must leave the edited range alone.
    EXPECT_FLOAT_EQ(processor.getVaryModulator().getRange(0), 0.3f);
}

TEST_F(RandomAndUndo, UndoRecordsAnUnrecordedDragFirst)
{
    processor.pushUndoSnapshot();
    setPlain("size", 250.0f);
    // The drag to 250 is in no entry yet. Undo first records it as the newest, then steps back to
    // 100, which is what lets redo bring 250 back.
    processor.undo();
    EXPECT_FLOAT_EQ(plain("size"), 100.0f);
    processor.redo();
    EXPECT_FLOAT_EQ(plain("size"), 250.0f);
}

TEST_F(RandomAndUndo, VaryRateChangeAloneIsAStep)
{
    // Records the sound before and after the action, giving two entries. It works only if the
    // comparison of sounds takes the Vary rate into account; otherwise both would count as the
    // same.
    processor.performUndoable([this] { processor.getVaryModulator().setRateIndex(4); });
    EXPECT_EQ(processor.getHistorySize(), 2);
    processor.undo();
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), 13);
}

TEST_F(RandomAndUndo, HistoryKeepsAHundredEntries)
{
    // Records predelays 1 to 101, one more than the history holds, so the entry with 1 drops out
    // and 2 becomes the oldest.
    for (int i = 0; i < 101; ++i)
    {
        setPlain("predelay", static_cast<float>(i + 1));
        processor.pushUndoSnapshot();
    }
    EXPECT_EQ(processor.getHistorySize(), 100);
    // More steps than there are entries; the surplus ones must stay at the oldest.
    for (int i = 0; i < 120; ++i)
        processor.undo();
    EXPECT_FLOAT_EQ(plain("predelay"), 2.0f); // the first edit is gone
}

TEST_F(RandomAndUndo, ProgramsFromOtherThreadsApplyButRecordNothing)
{
    std::thread host([this] { processor.setCurrentProgram(7); });
    // Waiting for the thread ensures that the checks below see the finished program change.
    host.join();
    EXPECT_FLOAT_EQ(plain("decay"), 30.0f);
    EXPECT_EQ(processor.getPresetName(), "Deep Overcast");
    EXPECT_EQ(processor.getHistorySize(), 0);
}

// What a VST3 edit controller learns: JUCE's wrapper passes parameter changes to it only when
// they happen on the message thread; changes on other threads reach the host later, as output
// of an audio block.
class MessageThreadView : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            announced[index] = value;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    // The last value heard on the message thread for each parameter index.
    std::map<int, float> announced;
};

TEST_F(RandomAndUndo, ProgramsFromOtherThreadsReachTheMessageThreadBeforeTheProgramNotice)
{
    // A host re-reads its edit controller when told the program changed, and sends what it reads
    // back to the processor: those values must be the new program's.
    struct Notices : MessageThreadView
    {
        void audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details) override
        {
            // The reading is posted and not done at once, as a host would react a little later.
            // Values announced on the message thread before the posted call runs still count.
            if (details.programChanged)
                juce::MessageManager::callAsync([this, processor] { valuesAtNotice = readBack(*processor); });
        }
        std::map<int, float> readBack(juce::AudioProcessor& processor) const
        {
            std::map<int, float> values;
            for (auto* parameter : processor.getParameters())
            {
                const auto index = parameter->getParameterIndex();
                // No normalised value is negative, so -1 marks a parameter never announced and
                // fails the comparison below. A parameter that the program leaves unchanged must
                // therefore be announced too.
                values[index] = announced.count(index) != 0 ? announced.at(index) : -1.0f;
            }
            return values;
        }
        std::map<int, float> valuesAtNotice;
    } view;
    processor.addListener(&view);

    // Several programs in turn, because values left over from the previous one would show up as
    // differences.
    for (const int program : { 7, 3, 0, 5 })
    {
        std::thread host([this, program] { processor.setCurrentProgram(program); });
        host.join();
        // The notices and posted readings are delivered here, after the other thread has ended.
        test::pumpMessages();

        ASSERT_EQ(view.valuesAtNotice.size(), static_cast<size_t>(processor.getParameters().size()));
        for (auto* parameter : processor.getParameters())
            EXPECT_EQ(view.valuesAtNotice[parameter->getParameterIndex()], parameter->getValue())
                << "program " << program << ", " << parameter->getName(32);
    }
    // The view is local to this test while the processor lives on in the fixture, so it must be
    // unregistered before it goes.
    processor.removeListener(&view);
}

TEST(SameSound, ComparesValuesWithATolerance)
{
    // Builds a small state by hand: one parameter, an unrelated child, and a VARY child that holds
    // a range only when a parameter id is passed.
    const auto snapshot = [](double value, const char* vary = nullptr) {
        juce::ValueTree tree("PARAMS");
        juce::ValueTree entry("PARAM");
        entry.setProperty("id", "blur", nullptr);
        entry.setProperty("value", value, nullptr);
        tree.appendChild(entry, nullptr);
        tree.appendChild(juce::ValueTree("EXTRA"), nullptr);
        juce::ValueTree varyChild("VARY");
        if (vary != nullptr)
            varyChild.setProperty(vary, 0.2, nullptr);
        tree.appendChild(varyChild, nullptr);
        return tree;
    };

    EXPECT_TRUE(ambient::BaseProcessor::isSameSound(snapshot(0.2), snapshot(0.200005)));
    EXPECT_FALSE(ambient::BaseProcessor::isSameSound(snapshot(0.2), snapshot(0.20002)));
    // The tolerance grows with the value: a difference of 0.005 passes at 1000, though 0.00002 is
    // already too much at 0.2.
    EXPECT_TRUE(ambient::BaseProcessor::isSameSound(snapshot(1000.0), snapshot(1000.005)));
    EXPECT_FALSE(ambient::BaseProcessor::isSameSound(snapshot(0.2), snapshot(0.2, "blur")));

    auto extra = snapshot(0.2);
    juce::ValueTree another("PARAM");
    another.setProperty("id", "mix", nullptr);
    extra.appendChild(another, nullptr);
    // A parameter present on one side only makes the sounds differ, even though blur matches.
    EXPECT_FALSE(ambient::BaseProcessor::isSameSound(snapshot(0.2), extra));
}

} // namespace

namespace
{

// Whether the sound is still the preset the name stands for, through everything that loads,
// changes and restores a sound.
TEST(PresetSound, TheSoundDiffersFromThePresetOnlyAfterAnEditThatUndoDidNotTakeBack)
{
    halcyra::Halcyra processor;
    auto* decay = processor.getParameterState().getParameter("decay");
    EXPECT_FALSE(processor.soundDiffersFromPreset()); // a fresh instance is Init
    // Puts the untouched sound into the history, so the undo below has an entry to return to; the
    // knob move records nothing itself.
    processor.startHistory();
    decay->setValueNotifyingHost(0.9f);
    EXPECT_TRUE(processor.soundDiffersFromPreset());
    processor.undo();
    EXPECT_FALSE(processor.soundDiffersFromPreset());

    processor.setCurrentProgram(3);
    EXPECT_FALSE(processor.soundDiffersFromPreset());
    processor.getVaryModulator().setRange(0, 0.2f); // a Vary range is part of the sound
    EXPECT_TRUE(processor.soundDiffersFromPreset());

    // A restored project is what its name stands for, edited or not when it was saved.
    juce::MemoryBlock state;
    // Saved while the sound differs from program 3. After restoring, that edited sound is itself
    // the reference, so only the later change of mix counts as a difference.
    processor.getStateInformation(state);
    halcyra::Halcyra restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_FALSE(restored.soundDiffersFromPreset());
    restored.getParameterState().getParameter("mix")->setValueNotifyingHost(0.1f);
    EXPECT_TRUE(restored.soundDiffersFromPreset());
}

} // namespace
