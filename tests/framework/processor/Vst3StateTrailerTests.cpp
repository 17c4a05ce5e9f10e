// How a state block from a VST3 host is split into the processor's document and the client's
// private-data trailer: a true trailer comes off exactly, anything that is not one (too short, no
// identifier, a size field that claims more than the block holds) leaves the whole block to the
// processor, and nothing points outside the block.
#include "framework/processor/Vst3StateTrailer.h"

#include <gtest/gtest.h>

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

} // namespace
