// Well-formed documents and host calls that carry bad values: nothing non-finite or out of range
// may reach the sound, and nothing of it may be written back.
#include "framework/processor/StateNames.h"
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

// "1e0001907348612": an exponent whose digits overflow JUCE's own number reader.
const char* const hostileTexts[] = { "nan", "inf", "-inf", "1e999", "", "abc", "NaN", "-nan", "1e0001907348612" };

// The parameter's value in its own units, converted from the normalised 0 to 1. The ID must exist,
// since the pointer is used without a check.
float plain(ambient::BaseProcessor& processor, const char* id)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    return parameter->convertFrom0to1(parameter->getValue());
}

// Converts the normalised default the same way, so that the result can be compared directly with
// plain().
float defaultOf(ambient::BaseProcessor& processor, const char* id)
{
    auto* parameter = processor.getParameterState().getParameter(id);
    return parameter->convertFrom0to1(parameter->getDefaultValue());
}

// Saves as a host would and unwraps JUCE's binary block to XML. The result is null if the block
// holds no XML.
std::unique_ptr<juce::XmlElement> savedDocument(ambient::BaseProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
}

// The reverse of savedDocument(): a document edited by a test goes in through the same call a host
// uses.
void restore(ambient::BaseProcessor& processor, const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// Searches direct children only. The document keeps ownership of the entry, so the pointer is
// valid only as long as the document is.
juce::XmlElement* entryFor(juce::XmlElement& document, const char* id)
{
    for (auto* child : document.getChildIterator())
        if (child->getStringAttribute("id") == id)
            return child;
    return nullptr;
}

// Every parameter in range, every entry with a finite value, no "nan" or "inf" in the text.
void expectCleanState(ambient::BaseProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        EXPECT_TRUE(std::isfinite(value) && value >= 0.0f && value <= 1.0f) << parameter->getName(32);
    }
    const auto saved = savedDocument(processor);
    ASSERT_NE(saved, nullptr);
    // Counted so that an entry missing from the saved document fails the test and does not merely
    // go unchecked.
    int entries = 0;
    for (auto* child : saved->getChildWithTagNameIterator("PARAM"))
    {
        ++entries;
        EXPECT_TRUE(child->hasAttribute("value")) << child->getStringAttribute("id");
        // The fallback is NaN, so an entry without a value fails here as well.
        EXPECT_TRUE(std::isfinite(child->getDoubleAttribute("value", std::nan("")))) << child->getStringAttribute("id");
    }
    EXPECT_EQ(entries, processor.getParameters().size());
    // Lower case also catches "NaN". The search covers the whole document, including attributes
    // outside the PARAM entries, so an ID or name containing "nan" or "inf" would fail it too.
    const auto text = saved->toString().toLowerCase();
    EXPECT_FALSE(text.contains("nan") || text.contains("inf")) << text;
}

// Prepares the processor and plays an impulse (one per block): every output sample is finite.
void expectFiniteImpulseResponse(ambient::BaseProcessor& processor, int blocks)
{
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        // processBlock() works in place, so without the clear the previous block's output would be
        // fed back in as input.
        buffer.clear();
        buffer.setSample(0, 0, 1.0f);
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << "block " << block;
    }
}

TEST(HostileValues, TypedTextNeverReachesTheSoundAsANonNumber)
{
    halcyra::Halcyra processor;
    // Text that is no finite number gives the default, while a finite number outside the range
    // gives the nearest end. Results are normalised, so the ends are 0 and 1.
    for (const auto* id : { "mix", "output", "decay" })
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        for (const auto* text : hostileTexts)
        {
            // On a level, "-inf" is what it says: the minimum.
            const auto expected = juce::String(id) == "output" && juce::String(text) == "-inf" ? 0.0f : parameter->getDefaultValue();
            EXPECT_FLOAT_EQ(parameter->getValueForText(text), expected) << id << " '" << text << "'";
        }
        // A hundred thousand nines are a number beyond any float, as "1e999" is: the default.
        EXPECT_FLOAT_EQ(parameter->getValueForText(juce::String::repeatedString("9", 100000)), parameter->getDefaultValue()) << id;
        // Thirty nines are about 1e30, which a float can hold, so this is a real number above the
        // range and gives the maximum.
        EXPECT_FLOAT_EQ(parameter->getValueForText(juce::String::repeatedString("9", 30)), 1.0f) << id;
        EXPECT_FLOAT_EQ(parameter->getValueForText("1e30"), 1.0f) << id;
        EXPECT_FLOAT_EQ(parameter->getValueForText("-1e30"), 0.0f) << id;
    }
    auto* mix = processor.getParameterState().getParameter("mix");
    EXPECT_FLOAT_EQ(mix->convertFrom0to1(mix->getValueForText("12.5 %")), 12.5f);
    // Read as -0.5 and clamped to the minimum of 0, so a missing leading digit does not make it
    // unreadable.
    EXPECT_FLOAT_EQ(mix->convertFrom0to1(mix->getValueForText("-.5")), 0.0f);
}

TEST(HostileValues, StateValuesBecomeDefaultsOrAreClamped)
{
    struct Case
    {
        const char* text;
        bool clampsHigh, clampsLow;
    };
    // The flags state which end the text is clamped to; with neither set, the default is expected.
    // Only 1e30 and -1e30 are finite numbers, hence the only ones clamped.
    const Case cases[] = { { "nan", false, false }, { "inf", false, false }, { "-inf", false, false }, { "1e999", false, false },
                           { "", false, false },    { "abc", false, false }, { "1e30", true, false },  { "-1e30", false, true },
                           { "30.00e0001907348612000.0", false, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        halcyra::Halcyra source;
        auto document = savedDocument(source);
        // "interval" and "freeze" get the bad text as well, but are covered only by the range and
        // finiteness checks of expectCleanState(); the exact comparison below is for the other
        // three.
        for (const auto* id : { "mix", "output", "size", "interval", "freeze" })
            entryFor(*document, id)->setAttribute("value", c.text);

        halcyra::Halcyra processor;
        // A restore that skipped the bad entry would leave 0.9 here, and the comparison with the
        // default would notice.
        processor.getParameterState().getParameter("mix")->setValueNotifyingHost(0.9f); // not the default
        restore(processor, *document);
        for (const auto* id : { "mix", "output", "size" })
        {
            auto* parameter = processor.getParameterState().getParameter(id);
            const auto expected = c.clampsHigh ? parameter->getNormalisableRange().end
                                               : c.clampsLow ? parameter->getNormalisableRange().start : defaultOf(processor, id);
            EXPECT_FLOAT_EQ(plain(processor, id), expected) << id;
        }
        expectCleanState(processor);

        expectFiniteImpulseResponse(processor, 8); // and the sound stays finite
    }
}

TEST(HostileValues, APartialDocumentLeavesEveryEntryWithItsValue)
{
    // A document with a single entry, its value in plain units. Saving afterwards must still give
    // one entry with a value for each parameter.
    juce::XmlElement partial("PARAMS");
    auto* decay = partial.createNewChildElement("PARAM");
    decay->setAttribute("id", "decay");
    decay->setAttribute("value", 20.0);

    halcyra::Halcyra first;
    restore(first, partial);
    EXPECT_FLOAT_EQ(plain(first, "decay"), 20.0f);
    expectCleanState(first);

    // A sound taken after that restore, applied elsewhere, gives the defaults, not the minima.
    const auto snapshot = first.makeSnapshot();
    halcyra::Halcyra second;
    // Moved to the minimum first, so that the defaults expected below can only come from the
    // snapshot. "damping" is checked too, although it was not moved.
    for (const auto* id : { "mix", "size", "highcut" })
        second.getParameterState().getParameter(id)->setValueNotifyingHost(0.0f);
    second.applySnapshot(snapshot);
    for (const auto* id : { "mix", "size", "highcut", "damping" })
        EXPECT_FLOAT_EQ(plain(second, id), defaultOf(second, id)) << id;
    EXPECT_FLOAT_EQ(plain(second, "decay"), 20.0f);
}

TEST(HostileValues, SnapshotEntriesWithoutAReadableValueGiveTheDefault)
{
    halcyra::Halcyra processor;
    auto snapshot = processor.makeSnapshot();
    // Three kinds of damage: no value at all, text that is no number, and a NaN stored as a
    // number. A ValueTree is a handle to shared data, so editing the child found here changes the
    // snapshot itself; nullptr means that no undo manager is involved.
    snapshot.getChildWithProperty(ambient::names::id, "mix").removeProperty(ambient::names::value, nullptr);
    snapshot.getChildWithProperty(ambient::names::id, "output").setProperty(ambient::names::value, "abc", nullptr);
    snapshot.getChildWithProperty(ambient::names::id, "decay").setProperty(ambient::names::value, std::nan(""), nullptr);

    // All three start at their maximum, so an entry that was skipped would not end up at its
    // default.
    for (const auto* id : { "mix", "output", "decay" })
        processor.getParameterState().getParameter(id)->setValueNotifyingHost(1.0f);
    processor.applySnapshot(snapshot);
    for (const auto* id : { "mix", "output", "decay" })
        EXPECT_FLOAT_EQ(plain(processor, id), defaultOf(processor, id)) << id;
}

TEST(HostileValues, ProgramIndexAndRandomAmountStayInRange)
{
    struct Case
    {
        const char* preset;
        const char* amount;
        int program;
        float randomAmount;
    };
    // An index that is out of range or unreadable falls back to program 0 and is not clamped to
    // the last one: "57" gives 0, while "4" is kept. The amount is clamped when finite, "7" to 1
    // and "-2" to 0, and becomes 0.3 when it is not.
    const Case cases[] = { { "57", "nan", 0, 0.3f },  { "-3", "7", 0, 1.0f },      { "x", "-2", 0, 0.0f },
                           { "1e30", "inf", 0, 0.3f }, { "nan", "", 0, 0.0f }, { "4", "0.5", 4, 0.5f },
                           { "1e0001907348612", "1e0001907348612", 0, 0.3f } };
    for (const auto& c : cases)
    {
        halcyra::Halcyra processor;
        auto document = savedDocument(processor);
        document->setAttribute("preset", c.preset);
        document->setAttribute("randomAmount", c.amount);
        restore(processor, *document);
        EXPECT_EQ(processor.getCurrentProgram(), c.program) << c.preset;
        EXPECT_FLOAT_EQ(processor.getRandomAmount(), c.randomAmount) << c.amount;
        expectCleanState(processor);
    }
}

} // namespace

namespace
{

// The doors inside the plug-in: a user preset file, a sound snapshot, and the undo history after a
// restore. Each gets every hostile value for a continuous, a stepped and a toggle parameter.
enum class InnerDoor
{
    preset,
    snapshot,
    undo
};

// GoogleTest finds this function by its argument type and uses it to print the parameter. The
// names are indexed by the enumerator's value, so both must stay in the same order.
void PrintTo(InnerDoor door, std::ostream* os)
{
    const char* names[] = { "preset", "snapshot", "undo" };
    *os << names[static_cast<int>(door)];
}

// One test body runs for each pair of a door and a text. The fixture supplies the processor under
// test and a folder that only the preset door creates.
class InnerDoors : public ::testing::TestWithParam<std::tuple<InnerDoor, const char*>>
{
protected:
    // Also runs after a failed ASSERT, so the folder is removed however the test ends.
    void TearDown() override { folder.deleteRecursively(); }

    // Built from a processor of its own, so the one under test is not touched. The value is stored
    // as text, in the form a document would carry it.
    juce::ValueTree hostileSnapshot(const juce::String& value)
    {
        halcyra::Halcyra source;
        auto snapshot = source.makeSnapshot();
        for (const auto* id : { "mix", "output", "decay", "interval", "freeze" })
            snapshot.getChildWithProperty(ambient::names::id, id).setProperty(ambient::names::value, value, nullptr);
        return snapshot;
    }

    halcyra::Halcyra processor;
    // Named after the process: test processes running side by side must not share it.
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("velorin-doors-" + juce::String(getpid()), "");
};

TEST_P(InnerDoors, NothingNonFiniteGetsIn)
{
    const auto& [door, text] = GetParam();
    // "long" is a keyword for a hundred thousand nines, which would be unusable in the test's name
    // and output.
    const juce::String value = juce::String(text) == "long" ? juce::String::repeatedString("9", 100000) : juce::String(text);
    for (const auto* id : { "mix", "output", "decay" })
        processor.getParameterState().getParameter(id)->setValueNotifyingHost(0.9f);

    switch (door)
    {
        case InnerDoor::preset:
        {
            ASSERT_TRUE(folder.createDirectory());
            const auto file = folder.getChildFile("Hostile.twpreset");
            ASSERT_TRUE(file.replaceWithText(hostileSnapshot(value).toXmlString()));
            // The load has to succeed: bad values are replaced one by one and do not cause the
            // whole file to be rejected.
            ASSERT_TRUE(processor.loadUserPreset(file));
            break;
        }
        case InnerDoor::snapshot:
            processor.applySnapshot(hostileSnapshot(value));
            break;
        case InnerDoor::undo:
        {
            auto document = hostileSnapshot(value).createXml();
            restore(processor, *document);
            test::pumpMessages(); // the restore point enters the history
            // The random sound gives undo something to step back from, to the restored state. The
            // redo and the second undo go over the same two entries again, so the test ends on the
            // restored state.
            processor.randomize();
            processor.undo();
            expectCleanState(processor);
            processor.redo();
            expectCleanState(processor);
            processor.undo();
            break;
        }
    }

    expectCleanState(processor);
    expectFiniteImpulseResponse(processor, 4);
}

// Test names may hold only letters, digits and underscores and must be unique. Stripping turns
// both "inf" and "-inf" into "inf", so the index is added: the preset door gets "Preset_inf1" and
// "Preset_inf2".
std::string innerCaseName(const ::testing::TestParamInfo<std::tuple<InnerDoor, const char*>>& testInfo)
{
    // Indexed by the enumerator's value, so the order must match InnerDoor.
    const char* doorNames[] = { "Preset", "Snapshot", "Undo" };
    auto name = juce::String(std::get<1>(testInfo.param)).retainCharacters("abcdefghijklmnopqrstuvwxyz0123456789");
    if (name.isEmpty())
        name = "empty";
    return std::string(doorNames[static_cast<int>(std::get<0>(testInfo.param))]) + "_" + name.toStdString()
           + std::to_string(testInfo.index);
}

// Three doors with ten texts each make 30 tests.
INSTANTIATE_TEST_SUITE_P(EveryDoorAndValue, InnerDoors,
                         ::testing::Combine(::testing::Values(InnerDoor::preset, InnerDoor::snapshot, InnerDoor::undo),
                                            ::testing::Values("nan", "inf", "-inf", "1e30", "-1e30", "", "abc",
                                                              "1e999", "1e0001907348612", "long")),
                         innerCaseName);

} // namespace
