// How a state block from a VST3 host is split into the processor's document and the client's
// private-data trailer: a true trailer comes off exactly, anything that is not one (too short, no
// identifier, a size field that claims more or less than the trailer holds) leaves the whole block to the
// processor, and nothing points outside the block. The bypass flag in the private data is read as
// JUCE writes it, and nothing in it is trusted.
#include "framework/processor/Vst3StateTrailer.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <string>

namespace
{

std::string trailed(const std::string& document, const std::string& privateData, uint64_t claimedSize)
{
    std::string block = document + std::string(8, '\0') + privateData;
    for (int i = 0; i < 8; ++i)
        block += static_cast<char>((claimedSize >> (8 * i)) & 0xff);
    return block + "JUCEPrivateData";
}

struct Case
{
    const char* name;
    std::string block;
    int documentSize;
    std::string privateData; // what the trailer carries, empty for none
};

TEST(Vst3StateTrailer, SplitsTrueTrailersAndLeavesEverythingElseToTheProcessor)
{
    const std::string document = "VC2!document";
    const Case cases[] = {
        { "no trailer", document, 12, "" },
        { "true trailer", trailed(document, "private", 7), 12, "private" },
        { "empty private data", trailed(document, "", 0), 12, "" },
        { "nothing before the trailer", trailed("", "p", 1), 0, "p" },
        { "size one more than the block", trailed(document, "private", 12 + 8 + 7 + 1), 50, "" },
        { "size one less than it holds", trailed(document, "private", 6), 50, "" },
        { "size one more than it holds", trailed(document, "private", 8), 50, "" },
        { "no zero marker before the private data", document + "12345678private" + std::string("\x07\0\0\0\0\0\0\0", 8) + "JUCEPrivateData", 50, "" },
        { "size beyond the block", trailed(document, "private", uint64_t(1) << 40), 50, "" },
        { "size with every bit set", trailed(document, "private", ~uint64_t(0)), 50, "" },
        { "identifier alone", "JUCEPrivateData", 15, "" },
        { "size and identifier without a marker", std::string(8, '\0') + "JUCEPrivateData", 23, "" },
        { "identifier not at the end", trailed(document, "private", 7) + "x", 51, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto parts = ambient::splitVst3State(c.block.data(), static_cast<int>(c.block.size()));
        EXPECT_EQ(parts.documentSize, c.documentSize);
        EXPECT_EQ(parts.privateSize, static_cast<int>(c.privateData.size()));
        if (c.privateData.empty())
        {
            EXPECT_EQ(parts.privateData, nullptr);
        }
        else
        {
            ASSERT_NE(parts.privateData, nullptr);
            EXPECT_EQ(std::string(parts.privateData, c.privateData.size()), c.privateData);
        }
    }

    EXPECT_EQ(ambient::splitVst3State(nullptr, 10).documentSize, 0);
    EXPECT_EQ(ambient::splitVst3State(document.data(), -4).documentSize, 0);
}

std::string privateTree(const juce::var& bypass, bool otherPropertyFirst = false)
{
    juce::ValueTree tree("JUCEPrivateData");
    if (otherPropertyFirst)
        tree.setProperty("Other", "text", nullptr);
    if (!bypass.isVoid())
        tree.setProperty("Bypass", bypass, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

TEST(Vst3StateTrailer, ReadsTheBypassFlagAsJuceWritesItAndTrustsNoCount)
{
    const auto read = [](const std::string& data) {
        return ambient::readVst3PrivateBypass(data.data(), static_cast<int>(data.size()));
    };
    EXPECT_TRUE(read(privateTree(true)));
    EXPECT_FALSE(read(privateTree(false)));
    EXPECT_TRUE(read(privateTree(1)));
    EXPECT_TRUE(read(privateTree(true, true)));
    EXPECT_FALSE(read(privateTree(juce::var())));
    EXPECT_FALSE(read(privateTree(true).substr(1))); // read a byte late, as a size off by one would
    juce::ValueTree other("OtherData");
    other.setProperty("Bypass", true, nullptr);
    juce::MemoryOutputStream otherBytes;
    other.writeToStream(otherBytes);
    EXPECT_FALSE(read(std::string(static_cast<const char*>(otherBytes.getData()), otherBytes.getDataSize())));

    // Cut short before the flag is whole, or claiming more properties than there are bytes: no flag.
    const auto whole = privateTree(true);
    for (size_t cut = 0; cut + 1 < whole.size(); ++cut) // the last byte counts the children
        EXPECT_FALSE(read(whole.substr(0, cut))) << cut;
    EXPECT_FALSE(read(std::string("JUCEPrivateData\0\x03\xff\xff\x7f", 20)));
    EXPECT_FALSE(read(std::string("JUCEPrivateData\0\x81\x01", 18))); // a negative count
    EXPECT_FALSE(ambient::readVst3PrivateBypass(nullptr, 8));
}

} // namespace
