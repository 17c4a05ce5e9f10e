/*
 * Saves and restores the processor's state as a host would and checks the binary frame, the XML
 * inside it and the effect of odd or damaged input. The fixture's helpers turn the live state into
 * a block or a parsed document, and turn XML text back into a framed block for restoring. Valid
 * documents are read leniently, with missing values set to defaults and out-of-range ones clamped,
 * while unreadable, foreign or oversized ones must leave the processor as it was. Restoring also
 * queues a reset of the undo history, so tests of the history have to pump messages before they
 * see it.
 */
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

class StateDocument : public ::testing::Test
{
protected:
    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        processor.getStateInformation(block);
        return block;
    }

    // The text must be well-formed XML, since the parse result is dereferenced unchecked. Damaged
    // input goes straight to setStateInformation instead.
    void restore(const juce::String& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), block);
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    }

    // The result is null if JUCE does not recognise the frame.
    std::unique_ptr<juce::XmlElement> document() { return juce::AudioProcessor::getXmlFromBinary(save().getData(), static_cast<int>(save().getSize())); }

    float plain(const char* id) { return processor.getParameterState().getRawParameterValue(id)->load(); }

    void set(const char* id, float plainValue)
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }

    // New for each test, so checks can count on the defaults: program 0, decay 8 and random amount
    // 0.3.
    halcyra::Halcyra processor;
};

TEST_F(StateDocument, IsFramedAsJuceBinaryXml)
{
    const auto block = save();
    const auto* bytes = static_cast<const unsigned char*>(block.getData());
    // Eight header bytes and the closing zero make nine; the assertion guards the indexing below.
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "VC2!");
    // The length is little-endian and is put together byte by byte, so the check does not depend
    // on the machine's own order. A length of 300 would be stored as 44, 1, 0, 0.
    const auto length = static_cast<size_t>(bytes[4]) | static_cast<size_t>(bytes[5]) << 8 | static_cast<size_t>(bytes[6]) << 16
                        | static_cast<size_t>(bytes[7]) << 24;
    EXPECT_EQ(length, block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const juce::String text(reinterpret_cast<const char*>(bytes + 8), length);
    EXPECT_TRUE(text.startsWith("<?xml"));
    EXPECT_FALSE(text.trim().containsChar('\n'));
}

TEST_F(StateDocument, HoldsPresetRandomAmountParametersExtraAndVary)
{
    // Range 0 belongs to the decay, which is why it is read back below as VARY's "decay"
    // attribute.
    processor.getVaryModulator().setRange(0, 0.25f);
    const auto xml = document();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "PARAMS");
    EXPECT_EQ(xml->getIntAttribute("preset"), 0);
    EXPECT_EQ(xml->getStringAttribute("presetName"), "Init");
    // The amount is a float widened to double, so the expected value is widened the same way; a
    // plain 0.3 would not compare equal.
    EXPECT_EQ(xml->getDoubleAttribute("randomAmount"), static_cast<double>(0.3f));

    const auto children = xml->getNumChildElements();
    // Fifteen parameters plus EXTRA and VARY. The assertion also keeps the lookups from the end
    // within range.
    ASSERT_GE(children, 17);
    EXPECT_EQ(xml->getChildElement(children - 2)->getTagName(), "EXTRA");
    EXPECT_EQ(xml->getChildElement(children - 1)->getTagName(), "VARY");
    EXPECT_EQ(xml->getChildElement(children - 1)->getDoubleAttribute("decay"), 0.25);
    for (const auto* id : { "decay", "interval", "freeze", "output" })
        EXPECT_NE(xml->getChildByAttribute("id", id), nullptr) << id;
}

TEST_F(StateDocument, RoundTripsIntoAFreshInstance)
{
    set("decay", 23.0f);
    set("interval", 3.0f);
    // Loaded between the edits, so the saved state is a program with a later change on top. The
    // expected values are read from the source processor, so it does not matter which earlier
    // edits the program replaces.
    processor.setCurrentProgram(2);
    set("size", 42.0f);
    processor.getVaryModulator().setRange(1, 0.4f);
    processor.getVaryModulator().setRateIndex(5);
    processor.setRandomAmount(0.7f);
    const auto block = save();

    halcyra::Halcyra fresh;
    fresh.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    for (const auto* id : { "decay", "interval", "size", "blur", "mix" })
        EXPECT_EQ(fresh.getParameterState().getRawParameterValue(id)->load(), plain(id)) << id;
    EXPECT_EQ(fresh.getCurrentProgram(), 2);
    EXPECT_EQ(fresh.getPresetName(), "Velorin Wash");
    EXPECT_FLOAT_EQ(fresh.getVaryModulator().getRange(1), 0.4f);
    EXPECT_EQ(fresh.getVaryModulator().getRateIndex(), 5);
    EXPECT_FLOAT_EQ(fresh.getRandomAmount(), 0.7f);
}

TEST_F(StateDocument, RestoreIsTolerant)
{
    set("damping", 90.0f);
    set("decay", 3.0f);
    // Lower-case root, "damping" missing, an unknown attribute and child, no randomAmount.
    restore(R"(<params preset="4" presetName="Mine" newer="yes">
                 <PARAM id="decay" value="12"/><PARAM id="unknown" value="5"/><FUTURE a="1"/>
                 <VARY decay="0.8" interval="0.3" tw_rate="40"/></params>)");

    // The restore starts from defaults and not from the live sound: the decay takes its entry,
    // while damping goes from 90 back to 35.
    EXPECT_FLOAT_EQ(plain("decay"), 12.0f);
    EXPECT_NEAR(plain("damping"), 35.0f, 1.0e-4f); // missing: back to its default
    EXPECT_EQ(processor.getCurrentProgram(), 4);
    // The stored name wins over the name of program 4.
    EXPECT_EQ(processor.getPresetName(), "Mine");
    // Out-of-range values are clamped: the range of 0.8 to 0.5, and the rate index of 40 to 16.
    EXPECT_EQ(processor.getVaryModulator().getRange(0), 0.5f);
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), 16);
    EXPECT_EQ(processor.getRandomAmount(), 0.3f);

    const auto xml = document();
    EXPECT_EQ(xml->getStringAttribute("newer"), "yes"); // carried along
    EXPECT_NE(xml->getChildByName("FUTURE"), nullptr);
    EXPECT_EQ(xml->getDoubleAttribute("randomAmount"), 0.30000001192092896);

    // Clamps at the lower end as well, -3 to 0. With no preset attributes, the number and name
    // return to 0 and "Init" instead of keeping 4 and "Mine".
    restore(R"(<PARAMS><VARY tw_rate="-3"/></PARAMS>)");
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), 0);
    EXPECT_EQ(processor.getPresetName(), "Init");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
}

TEST_F(StateDocument, RepeatedExtraAndVaryChildrenLeaveOneOfEachAndSaveStably)
{
    // The first of each is read; saving rebuilds both, so no old copy stays to shift the next save.
    restore(R"(<PARAMS><PARAM id="decay" value="12"/><EXTRA/><FUTURE/><EXTRA a="1"/><VARY decay="0.2"/>
                 <VARY decay="0.4" tw_rate="2"/></PARAMS>)");
    EXPECT_FLOAT_EQ(processor.getVaryModulator().getRange(0), 0.2f);
    // The first VARY has no rate, so the default index 13 applies; the 2 in the second one must
    // not fill the gap.
    EXPECT_EQ(processor.getVaryModulator().getRateIndex(), 13);

    const auto first = save();
    const auto xml = document();
    EXPECT_EQ(xml->getNumChildElements(), 15 + 3); // the parameters, FUTURE, one EXTRA, one VARY
    processor.setStateInformation(first.getData(), static_cast<int>(first.getSize()));
    EXPECT_TRUE(save() == first);
}

TEST_F(StateDocument, ForeignRootIsIgnored)
{
    set("decay", 3.0f);
    // The root name decides before anything is read, so neither the preset number nor the decay of
    // 40 may be applied.
    restore(R"(<STATE preset="3"><PARAM id="decay" value="40"/></STATE>)");
    EXPECT_FLOAT_EQ(plain("decay"), 3.0f);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
}

TEST_F(StateDocument, GarbageChangesNothingAndNeverCrashes)
{
    set("decay", 17.0f);
    processor.setCurrentProgram(3);
    const auto reference = save();
    // A fixed seed makes a failing round repeatable.
    juce::Random random(2024);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock garbage;
        switch (round % 4)
        {
            case 0: // truncated real state
                // nextInt(n) returns at most n - 1, so at least two bytes are cut: the closing
                // zero and one byte before it. For 1000 bytes the longest piece is 998.
                garbage = juce::MemoryBlock(reference.getData(), static_cast<size_t>(random.nextInt(static_cast<int>(reference.getSize()) - 1)));
                break;
            case 1: // random bytes
                // Between 0 and 299 bytes, so empty blocks occur too.
                garbage.setSize(static_cast<size_t>(random.nextInt(300)));
                random.fillBitsRandomly(garbage.getData(), garbage.getSize());
                break;
            case 2: // right magic, random length and text
                // At least eight bytes, so the header is complete and the random length field gets
                // read.
                garbage.setSize(static_cast<size_t>(8 + random.nextInt(200)));
                random.fillBitsRandomly(garbage.getData(), garbage.getSize());
                std::memcpy(garbage.getData(), "VC2!", 4);
                break;
            default: // wrong magic on a real state
                garbage = reference;
                // Flipping one bit always changes the chosen byte, for example 'V' to 'v', so the
                // magic can never stay valid by chance.
                static_cast<char*>(garbage.getData())[random.nextInt(4)] ^= 0x20;
                break;
        }
        processor.setStateInformation(garbage.getData(), static_cast<int>(garbage.getSize()));
        // Compares the whole state after each round and stops at the first difference, as later
        // rounds would start from a changed processor.
        ASSERT_EQ(save(), reference) << "round " << round << ": " << garbage.toString().substring(0, 400);
    }
    processor.setStateInformation(nullptr, 0);

    EXPECT_EQ(save(), reference);
}

TEST_F(StateDocument, HistoryResetHappensLaterOnTheMessageThread)
{
    processor.pushUndoSnapshot();
    set("decay", 5.0f);
    processor.pushUndoSnapshot();
    ASSERT_EQ(processor.getHistorySize(), 2);

    const auto block = save();
    // Only queues the history reset. The old two entries stay until the message loop runs, then a
    // single entry at position 0 is left.
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_EQ(processor.getHistorySize(), 2); // not yet
    test::pumpMessages();
    EXPECT_EQ(processor.getHistorySize(), 1);
    EXPECT_EQ(processor.getHistoryPosition(), 0);
}

TEST(StateDocumentLifetime, QueuedResetFindsTheProcessorGone)
{
    auto processor = std::make_unique<halcyra::Halcyra>();
    halcyra::Halcyra survivor; // restored alongside: shows that the queued resets did run
    survivor.pushUndoSnapshot();
    survivor.getParameterState().getParameter("mix")->setValueNotifyingHost(0.9f);
    survivor.pushUndoSnapshot();
    ASSERT_EQ(survivor.getHistorySize(), 2);

    juce::MemoryBlock block;
    processor->getStateInformation(block);
    processor->setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    // Restored second, so its reset is queued behind the other one. Once its history has shrunk,
    // the message for the destroyed processor has been handled as well.
    survivor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    // This is the smart pointer's reset: it destroys the processor while its message is still
    // waiting.
    processor.reset();
    test::pumpMessages(); // one queued reset finds its processor gone (the sanitizers watch it)
    EXPECT_EQ(survivor.getHistorySize(), 1);
    EXPECT_EQ(survivor.getHistoryPosition(), 0);
}

} // namespace

namespace
{

// A document of `entries` repeated "decay" entries after a first one of 20 s, framed as a host
// stores it.
juce::MemoryBlock repeatedEntries(int entries)
{
    juce::MemoryOutputStream text;
    text << "<PARAMS><PARAM id=\"decay\" value=\"20\"/>";
    for (int i = 0; i < entries; ++i)
        text << "<PARAM id=\"decay\" value=\"3\"/>";
    text << "</PARAMS>";
    juce::MemoryBlock block;
    block.append("VC2!", 4);
    // Counts one byte beyond the text, so the block is eight bytes longer than this value. The
    // four bytes are copied in the machine's own order, which matches the frame on little-endian
    // machines.
    const auto length = static_cast<juce::uint32>(text.getDataSize() + 1);
    block.append(&length, 4);
    block.append(text.getData(), text.getDataSize());
    block.append("", 1);
    return block;
}

// Big host states: one far larger than anything the plug-in writes (over 16 MB) is refused
// unread, and a large one within the limit keeps the first entry of each parameter. A million
// repeated entries (34 MB) took 49 s to restore, one duplicate removed at a time.
TEST_F(StateDocument, AStateBeyondSixteenMegabytesIsRefusedAndALargeOneKeepsTheFirstEntries)
{
    // Each repeated entry is 29 bytes, so a million make about 29 million bytes against a limit of
    // 16,777,216. The 200,000 used further down make about 5.8 million.
    const auto huge = repeatedEntries(1000000);
    ASSERT_GT(huge.getSize(), 16u * 1024u * 1024u);
    processor.setStateInformation(huge.getData(), static_cast<int>(huge.getSize()));
    // Still the default of 8; a block that had been read would have given 20 or 3.
    EXPECT_FLOAT_EQ(plain("decay"), 8.0f);

    const auto large = repeatedEntries(200000);
    ASSERT_LT(large.getSize(), 16u * 1024u * 1024u);
    processor.setStateInformation(large.getData(), static_cast<int>(large.getSize()));
    EXPECT_FLOAT_EQ(plain("decay"), 20.0f);
    const auto saved = document();
    ASSERT_NE(saved, nullptr);
    // All the repeated decay entries have collapsed into one, so the next save is back to normal
    // size.
    EXPECT_EQ(saved->getNumChildElements(), 17); // the fifteen parameters, EXTRA and VARY
}

} // namespace
