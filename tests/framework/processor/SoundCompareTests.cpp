// A/B compare and the mix lock, as the header's controls and the host reach them: each slot keeps
// its sound and name, switching and copying are undo steps, the host state carries both slots and
// the lock (presets neither), and whole-sound edits leave a locked mix alone.
#include "framework/processor/UserPresetLibrary.h"
#include "product/Halcyra.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{

using halcyra::Halcyra;

// Takes the value in the parameter's own units and normalises it, because setValueNotifyingHost
// expects 0 to 1. The id must exist, as the looked-up pointer is used unchecked.
void setPlainOf(Halcyra& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

class SoundCompare : public ::testing::Test
{
protected:
    juce::RangedAudioParameter* parameter(const char* id) { return processor.getParameterState().getParameter(id); }
    // Reads the value in the parameter's own units, so tests can compare it directly with what
    // setPlain was given.
    float plain(const char* id) { return processor.getParameterState().getRawParameterValue(id)->load(); }
    void setPlain(const char* id, float value) { setPlainOf(processor, id, value); }

    static juce::MemoryBlock stateOf(Halcyra& p)
    {
        juce::MemoryBlock state;
        p.getStateInformation(state);
        return state;
    }

    // Decodes the binary state to XML text, so that two processors can be compared as whole
    // documents. A block that JUCE does not recognise would give a null element here, so only pass
    // a processor whose state is framed correctly.
    static juce::String documentOf(Halcyra& p)
    {
        const auto state = stateOf(p);
        return juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()))->toString();
    }

    // A on "Deep Overcast" (program 7), B on "Fifth Horizon"'s neighbour with its decay turned.
    void makeSlotsDiffer()
    {
        // Program 7 must load before the switch, or it would land in B. The helper expects A to be
        // active on entry and leaves B active: A then holds a decay of 30, B one of 41.
        processor.setCurrentProgram(7);
        processor.selectSlot(Halcyra::slotB);
        processor.setCurrentProgram(2);
        setPlain("decay", 41.0f);
    }

    // Declared before the processor, so it is constructed first and destroyed last, and covers the
    // processor's whole lifetime.
    test::TemporaryHome temporaryHome;
    Halcyra processor;
};

TEST_F(SoundCompare, EachSlotKeepsItsSoundAndName)
{
    processor.setCurrentProgram(7);
    const auto deepDecay = plain("decay");
    processor.selectSlot(Halcyra::slotB);
    EXPECT_EQ(processor.getActiveSlot(), Halcyra::slotB);
    EXPECT_FLOAT_EQ(plain("decay"), deepDecay) << "a slot never set apart starts as the other";
    EXPECT_EQ(processor.getPresetName(), processor.getProgramName(7));

    // These edits are made on B alone; going back to A must show none of them, neither the decay
    // nor the program number.
    processor.setCurrentProgram(2);
    setPlain("decay", 41.0f);
    processor.selectSlot(Halcyra::slotA);
    EXPECT_FLOAT_EQ(plain("decay"), deepDecay);
    EXPECT_EQ(processor.getCurrentProgram(), 7);
    EXPECT_EQ(processor.getPresetName(), processor.getProgramName(7));

    processor.selectSlot(Halcyra::slotB);
    EXPECT_FLOAT_EQ(plain("decay"), 41.0f);
    EXPECT_EQ(processor.getCurrentProgram(), 2);
    EXPECT_TRUE(processor.soundDiffersFromPreset()) << "B's edit is still an edit of its preset";

    processor.selectSlot(Halcyra::slotB); // already active: nothing
    processor.selectSlot(5);              // no such slot: nothing
    EXPECT_EQ(processor.getActiveSlot(), Halcyra::slotB);
}

// Every switch and the copy must be one step each, so the undo calls below have to match them one
// for one.
TEST_F(SoundCompare, SwitchingAndCopyingAreUndoSteps)
{
    processor.startHistory();
    makeSlotsDiffer();
    processor.selectSlot(Halcyra::slotA);
    // An assertion, since the later checks tell the slots apart by 30 against 41 and mean nothing
    // if A starts elsewhere.
    ASSERT_FLOAT_EQ(plain("decay"), 30.0f);

    processor.undo(); // the switch back to A
    EXPECT_EQ(processor.getActiveSlot(), Halcyra::slotB);
    EXPECT_FLOAT_EQ(plain("decay"), 41.0f);
    processor.redo();
    EXPECT_EQ(processor.getActiveSlot(), Halcyra::slotA);
    EXPECT_FLOAT_EQ(plain("decay"), 30.0f);

    // The redo has left A active, so the copy runs from A to B. B can only be inspected by
    // switching to it, which adds a second step on top of the copy; hence the two undos that
    // follow.
    processor.copyActiveSlotToOther(); // A onto B
    processor.selectSlot(Halcyra::slotB);
    EXPECT_FLOAT_EQ(plain("decay"), 30.0f);
    EXPECT_EQ(processor.getPresetName(), processor.getProgramName(7));

    processor.undo(); // the switch
    processor.undo(); // the copy: B holds its own sound again
    processor.selectSlot(Halcyra::slotB);
    EXPECT_FLOAT_EQ(plain("decay"), 41.0f);
}

TEST_F(SoundCompare, TheHostStateCarriesBothSlotsAndTheLockAndPresetsNeither)
{
    makeSlotsDiffer();
    processor.setMixLocked(true);
    // Taken while B is live, so B's sound must come back as the current one and A's as the stored
    // one.
    const auto state = stateOf(processor);

    Halcyra restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(restored.getActiveSlot(), Halcyra::slotB);
    EXPECT_TRUE(restored.isMixLocked());
    EXPECT_FLOAT_EQ(restored.getParameterState().getRawParameterValue("decay")->load(), 41.0f);
    EXPECT_EQ(restored.getCurrentProgram(), 2);
    // Compared before the restored processor switches slots, because a switch would change the
    // active slot and so the document.
    EXPECT_EQ(documentOf(restored), documentOf(processor)) << "saved again, the same document";

    restored.selectSlot(Halcyra::slotA);
    EXPECT_FLOAT_EQ(restored.getParameterState().getRawParameterValue("decay")->load(), 30.0f);
    EXPECT_EQ(restored.getPresetName(), restored.getProgramName(7));
    EXPECT_FALSE(restored.soundDiffersFromPreset());

    // A snapshot, and so a preset file, holds the live slot only, without the lock.
    const auto snapshot = processor.makeSnapshot().toXmlString();
    EXPECT_FALSE(snapshot.contains("COMPARE"));
    EXPECT_FALSE(snapshot.contains("mixLock"));
    ambient::UserPresetLibrary library(processor);
    library.save("Only B", "User");
    const auto file = library.getUserPresetFolder().getChildFile("Only B.twpreset").loadFileAsString();
    // The opening quote ties the match to the start of an attribute value, here B's decay of 41,
    // which shows that the live slot is what was saved.
    EXPECT_TRUE(file.contains("\"41"));
    EXPECT_FALSE(file.contains("COMPARE"));
    EXPECT_FALSE(file.contains("mixLock"));
}

TEST_F(SoundCompare, AStateWithoutSlotsRestoresWithBEqualToAAndWritesAsBefore)
{
    setPlain("decay", 17.0f);
    const auto before = documentOf(processor);
    EXPECT_FALSE(before.contains("COMPARE")) << "nothing is written while A/B and the lock are unused";
    EXPECT_FALSE(before.contains("mixLock"));

    // Gives the restore something to clear: B active, two different sounds and the lock on.
    // Otherwise the checks below would pass on a processor that ignored the missing slots.
    makeSlotsDiffer();
    processor.setMixLocked(true);
    // Built in a separate processor that never used A/B or the lock, since the fixture's own state
    // now carries both.
    const auto plainState = [&] {
        Halcyra source;
        source.getParameterState().getParameter("decay")->setValueNotifyingHost(
            source.getParameterState().getParameter("decay")->convertTo0to1(17.0f));
        return stateOf(source);
    }();
    processor.setStateInformation(plainState.getData(), static_cast<int>(plainState.getSize()));
    EXPECT_EQ(processor.getActiveSlot(), Halcyra::slotA);
    EXPECT_FALSE(processor.isMixLocked());
    // B must give 17, the restored sound, and not the 41 it held before the restore.
    processor.selectSlot(Halcyra::slotB);
    EXPECT_FLOAT_EQ(plain("decay"), 17.0f);
    EXPECT_EQ(processor.getPresetName(), "Init");
}

// Each whole-sound edit, with the mix locked at 77 %: the mix stays, everything else moves.
struct WholeSoundEdit
{
    const char* name;
    std::function<void(Halcyra&, const juce::File&)> edit;
    // When false, the test stops before its undo checks, because undo would not take back this
    // edit.
    bool recorded = true; // a host thread's program change is not an undo step of its own
    // GoogleTest finds this by argument-dependent lookup and prints the name when a case fails.
    friend void PrintTo(const WholeSoundEdit& edit, std::ostream* out) { *out << edit.name; }
};

class MixLock : public SoundCompare, public ::testing::WithParamInterface<WholeSoundEdit>
{
};

// Runs once per edit in the list below. Each edit must change the decay, since that is how the
// test knows the edit happened at all.
TEST_P(MixLock, WholeSoundEditsLeaveALockedMixWhereItIs)
{
    ambient::UserPresetLibrary library(processor);
    // The preset's mix of 12 is far from the locked 77, so a load that ignored the lock would
    // show.
    setPlain("mix", 12.0f);
    setPlain("decay", 50.0f);
    library.save("Low mix", "User");
    const auto presetFile = library.getUserPresetFolder().getChildFile("Low mix.twpreset");
    // Leaves the preset's decay of 50 behind, so that loading it later is a visible change.
    // History starts only afterwards, which keeps this preparation out of the undo steps.
    processor.setCurrentProgram(0);
    processor.startHistory();

    setPlain("mix", 77.0f); // the user's own edit
    processor.setMixLocked(true);
    const auto decayBefore = plain("decay");
    GetParam().edit(processor, presetFile);
    EXPECT_FLOAT_EQ(plain("mix"), 77.0f);
    EXPECT_NE(plain("decay"), decayBefore) << "the edit still changed the sound";
    // Passes whenever the name is "Init", whatever the sound; under another preset name, any
    // reported difference fails it.
    EXPECT_FALSE(processor.soundDiffersFromPreset() && processor.getPresetName() != "Init")
        << "a kept mix is no edit of the preset";
    if (!GetParam().recorded)
        return;

    // A single undo must take back the edit only and not reach the earlier move of the mix to 77.
    processor.undo();
    EXPECT_FLOAT_EQ(plain("mix"), 77.0f) << "undoing the edit keeps the mix too";
    EXPECT_FLOAT_EQ(plain("decay"), decayBefore);
    processor.redo();
    EXPECT_FLOAT_EQ(plain("mix"), 77.0f);
    EXPECT_NE(plain("decay"), decayBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MixLock,
    ::testing::Values(
        WholeSoundEdit { "Program", [](Halcyra& p, const juce::File&) { p.setCurrentProgram(7); } },
        WholeSoundEdit { "ProgramFromAHostThread",
                         [](Halcyra& p, const juce::File&) {
                             // Joined at once, so the program change is complete before the test
                             // reads the processor again.
                             std::thread host([&p] { p.setCurrentProgram(7); });
                             host.join();
                         },
                         false },
        WholeSoundEdit { "UserPreset", [](Halcyra& p, const juce::File& f) { p.loadUserPreset(f); } },
        WholeSoundEdit { "Random",
                         [](Halcyra& p, const juce::File&) {
                             p.excludeFromRandom({}); // mix is not randomised anyway; decay moves
                             p.setRandomAmount(1.0f);
                             p.randomize();
                         } },
        WholeSoundEdit { "SlotSwitch",
                         [](Halcyra& p, const juce::File&) {
                             // Unlocks to give B a mix of 5 and a decay of 33, then returns to A
                             // at 77 and locks. The snapshot closes this preparation as a step of
                             // its own, so one undo takes back only the last switch. A's decay is
                             // never touched, so it still equals the value the test read
                             // beforehand.
                             p.setMixLocked(false);
                             p.selectSlot(Halcyra::slotB);
                             setPlainOf(p, "decay", 33.0f);
                             setPlainOf(p, "mix", 5.0f);
                             p.selectSlot(Halcyra::slotA);
                             setPlainOf(p, "mix", 77.0f);
                             p.setMixLocked(true);
                             p.pushUndoSnapshot();
                             p.selectSlot(Halcyra::slotB);
                         } }),
    [](const auto& edit) { return std::string(edit.param.name); });

// Three steps are recorded: mix 40 to 90, program 0 to 7, mix 90 to 25. Undo gives 90, then
// program 0 with 90 kept, then 40; three redos lead back to 25 on program 7.
TEST_F(SoundCompare, TheUsersOwnMixEditsStillMoveAndUndoUnderTheLock)
{
    processor.startHistory();
    processor.setMixLocked(true);
    setPlain("mix", 90.0f);
    processor.setCurrentProgram(7);
    setPlain("mix", 25.0f);
    processor.undo();
    EXPECT_FLOAT_EQ(plain("mix"), 90.0f) << "undo takes back the user's own mix edit";
    EXPECT_EQ(processor.getCurrentProgram(), 7);
    processor.undo(); // the program: mix stays
    EXPECT_FLOAT_EQ(plain("mix"), 90.0f);
    processor.undo(); // the first mix edit
    EXPECT_FLOAT_EQ(plain("mix"), 40.0f);
    processor.redo();
    processor.redo();
    processor.redo();
    EXPECT_FLOAT_EQ(plain("mix"), 25.0f);
    EXPECT_EQ(processor.getCurrentProgram(), 7);
}

// Locked after the history was made: undo and redo keep the mix and still walk every step.
TEST_F(SoundCompare, ALockTakenLaterKeepsTheRedoSteps)
{
    processor.startHistory();
    processor.setCurrentProgram(7);
    const auto programMix = plain("mix");
    processor.setCurrentProgram(2);
    const auto secondMix = plain("mix");
    // If both programs had the same mix, a kept mix could not be told from a restored one.
    ASSERT_NE(secondMix, programMix);
    processor.setMixLocked(true);
    setPlain("mix", 66.0f);
    // Closes the mix edit as its own step, so the first undo takes back 66 and nothing else.
    processor.pushUndoSnapshot();
    processor.undo(); // the mix edit: back to program 2's mix
    EXPECT_FLOAT_EQ(plain("mix"), secondMix);
    processor.undo(); // program 2 undone, mix kept
    EXPECT_EQ(processor.getCurrentProgram(), 7);
    EXPECT_FLOAT_EQ(plain("mix"), secondMix);
    processor.undo(); // program 7 undone
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    // The kept mix makes the live sound differ from what the history recorded for these steps.
    // That difference must not count as a new edit, which would discard the redo steps.
    ASSERT_TRUE(processor.canRedo());
    processor.redo();
    processor.redo();
    EXPECT_EQ(processor.getCurrentProgram(), 2);
}

} // namespace
