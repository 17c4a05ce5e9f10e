/*
 * Checks the reverb's processor without an editor or any audio: its parameters, bus layouts,
 * identity and programs. The fixture builds a new processor for every test, so a value set in one
 * cannot reach another. The parameter table is the reference for ranges, defaults and order, and
 * is matched to the processor by index. Values cross between the host's 0 to 1 and plain units
 * such as seconds or hertz, and the tests look at both sides: what a host sets, and what the raw
 * parameter cells then hold.
 */
#include "product/Halcyra.h"
#include "product/HalcyraParameters.h"

#include <gtest/gtest.h>

namespace
{

// What one parameter must report, in plain units; a choice or a switch is given by its index.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, defaultValue;
    const char* defaultText;
    // The plain value at 0.5, which shows the curve of the range. Size is straight, (10 + 300) / 2
    // = 155, whereas Decay gives 8 where a straight range would give 30.5. Freeze has no middle,
    // and half travel already counts as on.
    float plainAtHalfTravel;
};

// The order matters: row i is compared with the processor's parameter i and with parameterIDs[i],
// so a new parameter needs its row in the same place.
const ParameterRow parameterTable[] = {
    { "decay", "Decay", 1, 60, 8, "8.00 s", 8 },
    { "flutter", "Flutter", 0, 100, 20, "20.0 %", 50 },
    { "blur", "Blur", 0, 100, 60, "60.0 %", 50 },
    { "damping", "Damping", 0, 100, 35, "35.0 %", 50 },
    { "mix", "Mix", 0, 100, 40, "40.0 %", 50 },
    { "size", "Size", 10, 300, 100, "100 %", 155 },
    { "predelay", "Pre-Delay", 0, 400, 20, "20.0 ms", 80 },
    { "diffusion", "Diffusion", 0, 100, 80, "80.0 %", 50 },
    { "mod", "Modulation", 0, 100, 30, "30.0 %", 50 },
    { "shimmer", "Shimmer", 0, 100, 0, "0.00 %", 50 },
    { "interval", "Interval", 0, 4, 0, "+12", 2 },
    { "highcut", "High Cut", 1000, 20000, 12000, "12.00 kHz", 5000 },
    { "lowcut", "Low Cut", 20, 800, 60, "60.0 Hz", 120 },
    { "freeze", "Freeze", 0, 1, 0, "Off", 1 },
    { "output", "Output", -24, 12, 0, "0.00 dB", -6 },
};

class HalcyraTest : public ::testing::Test
{
protected:
    halcyra::Halcyra processor;
};

TEST_F(HalcyraTest, HasTheFifteenParametersInOrder)
{
    const auto& parameters = processor.getParameters();
    // Stops the test on another count, since the loop below indexes both lists up to 15.
    ASSERT_EQ(parameters.size(), 15);

    for (int i = 0; i < 15; ++i)
    {
        const auto& row = parameterTable[i];
        // The base class that getParameters hands out knows neither the ID nor the range, hence
        // the cast.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[i]);
        ASSERT_NE(parameter, nullptr) << row.id;
        EXPECT_EQ(parameter->getParameterID(), row.id);
        EXPECT_EQ(parameter->getName(64), row.name);
        EXPECT_EQ(parameter->getNormalisableRange().start, row.start) << row.id;
        EXPECT_EQ(parameter->getNormalisableRange().end, row.end) << row.id;
        // The default is stored as 0 to 1 and goes back through the curve, so it is compared with
        // a small tolerance.
        EXPECT_NEAR(parameter->convertFrom0to1(parameter->getDefaultValue()), row.defaultValue, 1.0e-4f) << row.id;
        EXPECT_EQ(parameter->getText(parameter->getDefaultValue(), 64), row.defaultText) << row.id;
        EXPECT_NEAR(parameter->convertFrom0to1(0.5f), row.plainAtHalfTravel, 0.01f) << row.id;
        EXPECT_EQ(parameter->getVersionHint(), 1);
        EXPECT_TRUE(parameter->isAutomatable());
        EXPECT_EQ(halcyra::parameterIDs[static_cast<size_t>(i)], juce::String(row.id));
    }
}

TEST_F(HalcyraTest, TypedTextIsReadInTheParametersUnit)
{
    auto& state = processor.getParameterState();
    // Goes from text to 0 to 1 and back to plain units, the way a typed value takes, so limits of
    // the range show in the result.
    const auto typed = [&state](const char* id, const char* text) {
        auto* parameter = state.getParameter(id);
        return parameter->convertFrom0to1(parameter->getValueForText(text));
    };

    EXPECT_FLOAT_EQ(typed("damping", "35"), 35.0f);
    EXPECT_FLOAT_EQ(typed("highcut", "12 kHz"), 12000.0f);
    // A unit in the text is converted to the parameter's own: 0.1 s becomes 100 ms.
    EXPECT_FLOAT_EQ(typed("predelay", "0.1 s"), 100.0f);
    // Text below the range, here minus infinity and further down -30 dB, ends at the lowest value,
    // -24.
    EXPECT_FLOAT_EQ(typed("output", "-inf"), -24.0f);
    EXPECT_FLOAT_EQ(typed("decay", "fast"), 8.0f);        // no number gives the default
    EXPECT_FLOAT_EQ(typed("output", "-30 dB"), -24.0f);
    // A choice is matched by its label and gives its index, so +7 is 1, not 7.
    EXPECT_FLOAT_EQ(typed("interval", "+7"), 1.0f);
    // getText takes a position from 0 to 1: the top of Low Cut is 800 and the bottom of High Cut
    // is 1000.
    EXPECT_EQ(state.getParameter("lowcut")->getText(1.0f, 0), "800 Hz");
    EXPECT_EQ(state.getParameter("highcut")->getText(0.0f, 0), "1.00 kHz");
}

TEST_F(HalcyraTest, ParameterCellsKeepTheirAddressAndFollowTheParameters)
{
    const auto& cells = processor.getCells();
    // Fetches the pointer to a parameter's live value; the pointers are compared first, and the
    // values read through them later.
    const auto cell = [&cells](const char* id) { return cells[halcyra::parameterIndex(id)]; };
    for (const auto* id : halcyra::parameterIDs)
        EXPECT_EQ(cell(id), processor.parameterPointer(id)) << id;
    EXPECT_EQ(cell("interval"), processor.getParameterState().getRawParameterValue("interval"));
    EXPECT_EQ(cell("freeze"), processor.getParameterState().getRawParameterValue("freeze"));
    // An unknown ID gives null, and IDs are case sensitive: "Decay" is the name, not the ID.
    EXPECT_EQ(processor.parameterPointer("nothing"), nullptr);
    EXPECT_EQ(processor.parameterPointer("Decay"), nullptr);

    auto* decay = processor.getParameterState().getParameter("decay");
    // The host side takes 0 to 1, so 30 seconds is converted first; the cell then holds plain
    // seconds again.
    decay->setValueNotifyingHost(decay->convertTo0to1(30.0f));
    EXPECT_NEAR(cell("decay")->load(), 30.0f, 1.0e-3f);

    // Full travel on a choice is its last index, 4.
    processor.getParameterState().getParameter("interval")->setValueNotifyingHost(1.0f);
    EXPECT_EQ(cell("interval")->load(), 4.0f);
    EXPECT_EQ(processor.getCells()[0], cell("decay"));
}

TEST_F(HalcyraTest, AcceptsStereoOrMonoInAndOnlyStereoOut)
{
    using Set = juce::AudioChannelSet;
    // Input, output, and whether the pair is accepted. An input that is switched off is refused
    // too, even with stereo out.
    const std::tuple<Set, Set, bool> cases[] = {
        { Set::stereo(), Set::stereo(), true },   { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },    { Set::mono(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false }, { Set::create5point1(), Set::stereo(), false },
        { Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& [input, output, accepted] : cases)
        EXPECT_EQ(processor.checkBusesLayoutSupported({ { input }, { output } }), accepted)
            << input.getDescription() << " -> " << output.getDescription();
}

TEST_F(HalcyraTest, IdentityProgramsAndExclusions)
{
    EXPECT_EQ(processor.getName(), "Quillfern Velorin");
    EXPECT_EQ(processor.getTailLengthSeconds(), 90.0);
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_EQ(processor.getTagline(), "ambient cloud reverb");
    EXPECT_EQ(processor.getAccentColour(), 0xffb285f5u);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");

    EXPECT_EQ(processor.getNumPrograms(), 9);
    EXPECT_EQ(processor.getProgramName(0), "Init");
    EXPECT_EQ(processor.getProgramName(8), "Endless Field");
    // Programs run from 0 to 8, and an index just outside either end gives an empty name.
    EXPECT_EQ(processor.getProgramName(9), "");
    EXPECT_EQ(processor.getProgramName(-1), "");

    // The set may hold IDs this processor lacks: it has no "gain" or "volume" parameter.
    const std::set<juce::String> excluded { "freeze", "gain", "mix", "output", "volume" };
    EXPECT_EQ(processor.getRandomExcluded(), excluded);
}

TEST_F(HalcyraTest, ProgramSetsListedValuesAndDefaultsElsewhere)
{
    auto& state = processor.getParameterState();
    const auto plain = [&state](const char* id) { return state.getRawParameterValue(id)->load(); };

    // Disturbs the state first, so that the program has something to reset: Size goes to 10 + 0.9
    // * 290 = 271, and one vary range becomes active.
    state.getParameter("size")->setValueNotifyingHost(0.9f);
    processor.getVaryModulator().setRange(0, 0.3f);
    processor.setCurrentProgram(6);

    EXPECT_EQ(processor.getCurrentProgram(), 6);
    EXPECT_EQ(processor.getPresetName(), "Fifth Horizon");
    // Decay and Interval take the program's values, Size is back at its default of 100, and no
    // vary range is left active.
    EXPECT_FLOAT_EQ(plain("decay"), 16.0f);
    EXPECT_FLOAT_EQ(plain("interval"), 1.0f);
    EXPECT_FLOAT_EQ(plain("size"), 100.0f);
    EXPECT_EQ(processor.getVaryModulator().getActiveCount(), 0);

    // An index outside the list is ignored: both the current program and the sound stay as they
    // were.
    processor.setCurrentProgram(9);
    processor.setCurrentProgram(-1);
    EXPECT_EQ(processor.getCurrentProgram(), 6);
    EXPECT_FLOAT_EQ(plain("decay"), 16.0f);

    // Choosing the current program again resets the sound to it (the product's own preset menu
    // calls this directly; a VST3 host's program list cannot, JUCE's client skips an unchanged index).
    state.getParameter("decay")->setValueNotifyingHost(0.9f);
    processor.setCurrentProgram(6);
    EXPECT_FLOAT_EQ(plain("decay"), 16.0f);
    // Moves to program 0 first, so that the second call below really chooses the current program
    // again and must bring Size back from 271 to 100.
    processor.setCurrentProgram(0);
    state.getParameter("size")->setValueNotifyingHost(0.9f);
    processor.setCurrentProgram(0);
    EXPECT_FLOAT_EQ(plain("size"), 100.0f);
}


} // namespace
