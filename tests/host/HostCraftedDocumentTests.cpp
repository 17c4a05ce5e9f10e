// Documents anyone can hand a user (a project, a preset file) that would send JUCE's XML reader
// into endless recursion or make it expand entities the plug-in never writes. Each goes through
// the built plug-in by every road a document takes, in a child process (velorin-render), so that a
// crash fails the test instead of the run, and each is refused as garbage is: nothing changes, and
// the road that reports failures reports it.
#include "support/HostFixture.h"
#include "support/RenderToolRun.h"

namespace
{

struct Crafted
{
    const char* name;
    std::string document; // all of them set "decay" to 20 if they were read
    bool refused;

    friend void PrintTo(const Crafted& crafted, std::ostream* out) { *out << crafted.name; }
};

// A value that starts with white space and runs on in one form that is not well-formed UTF-8:
// JUCE's strings re-encode what they decode, so copying it (trimming it, say) writes past the
// copy's buffer. Long runs of overlong forms crashed the host.
std::string runOf(const char* form, bool beforeTheNumber = true)
{
    std::string run;
    for (int i = 0; i < 5000; ++i)
        run += form;
    return R"(<PARAMS presetName=" )" + run + R"("><PARAM id="decay" value=" )" + (beforeTheNumber ? run : "") + R"(20"/></PARAMS>)";
}

const Crafted documents[] = {
    { "EntitiesReferringToEachOther",
      R"(<!DOCTYPE PARAMS [<!ENTITY a "&xa;"><!ENTITY xa "&a;">]><PARAMS presetName="&a;"><PARAM id="decay" value="20"/></PARAMS>)",
      true },
    { "EntityReferringToItselfInText",
      R"(<!DOCTYPE PARAMS [<!ENTITY a "&a;&a;">]><PARAMS><PARAM id="decay" value="20"/>&a;</PARAMS>)", true },
    { "ExternalEntity",
      R"(<!DOCTYPE PARAMS [<!ENTITY e SYSTEM "file:///etc/passwd">]><PARAMS presetName="&e;"><PARAM id="decay" value="20"/></PARAMS>)",
      true },
    { "ExpandingEntities",
      R"(<!DOCTYPE PARAMS [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><PARAMS presetName="&c;"><PARAM id="decay" value="20"/></PARAMS>)",
      true },
    { "DeclarationAlone", R"(<!DOCTYPE PARAMS><PARAMS><PARAM id="decay" value="20"/></PARAMS>)", true },
    { "UndeclaredEntity", R"(<PARAMS presetName="&nbsp;"><PARAM id="decay" value="20"/></PARAMS>)", true },
    // What merely looks like a declaration inside a comment or CDATA is read.
    { "DeclarationInAComment",
      R"(<PARAMS><!-- <!DOCTYPE PARAMS [<!ENTITY a "&a;">]> &a; --><PARAM id="decay" value="20"/><![CDATA[&a;]]></PARAMS>)",
      false },
    { "PredefinedEntities", R"(<PARAMS presetName="Rock &amp; Roll &#x263A;"><PARAM id="decay" value="20"/></PARAMS>)", false },
    { "OverlongTwoByteForms", runOf("\xc1\xbf"), true },
    { "OverlongThreeByteForms", runOf("\xe0\x80\xaf"), true },
    { "OverlongFourByteForms", runOf("\xf0\x80\x80\xaf"), true },
    { "Surrogates", runOf("\xed\xa0\x80"), true },
    { "BeyondUnicode", runOf("\xf4\x90\x80\x80"), true },
    { "ReferencesToSurrogates", runOf("&#xD800;"), true },
    { "WellFormedUtf8WithWhiteSpace", runOf("\xc3\xa9\xe2\x80\x93\xf0\x9f\x8e\xb5", false), false },
};

// The document's bytes as they are (a JUCE string would re-encode them).
void writeFramed(juce::MemoryOutputStream& bytes, const std::string& document)
{
    bytes.writeInt(0x21324356);
    bytes.writeInt(static_cast<int>(document.size() + 1));
    bytes.write(document.c_str(), document.size() + 1);
}

juce::File writeState(const juce::MemoryOutputStream& bytes)
{
    const auto file = juce::File::createTempFile(".state");
    file.replaceWithData(bytes.getData(), bytes.getDataSize());
    return file;
}

juce::File writeFramedState(const std::string& document)
{
    juce::MemoryOutputStream bytes;
    writeFramed(bytes, document);
    return writeState(bytes);
}

bool decayIs(const juce::String& printedState, const juce::String& value)
{
    return printedState.contains("<PARAM id=\"decay\" value=\"" + value);
}

class CraftedDocument : public ::testing::TestWithParam<Crafted>
{
};

TEST_P(CraftedDocument, IsRefusedByEveryRoadWithoutACrash)
{
    const auto& crafted = GetParam();
    const auto expectedDecay = crafted.refused ? juce::String("8.0") : juce::String("20.0");

    // Host state, as a VST3 host and an LV2 host restore it.
    const auto state = writeFramedState(crafted.document);
    for (const auto& bundle : { test::builtBundle(), test::builtLV2Bundle() })
    {
        if (bundle == juce::File())
            continue; // no LV2 on Windows
        const auto run = test::runRenderTool({ "--state-in", state.getFullPathName(), "--print-state" }, bundle);
        EXPECT_EQ(run.exitCode, 0) << bundle.getFileName() << ": " << run.output;
        EXPECT_TRUE(decayIs(run.output, expectedDecay)) << bundle.getFileName() << ": " << run.output;
    }
    state.deleteFile();

    // A user preset file.
    const auto preset = juce::File::createTempFile(".twpreset");
    preset.replaceWithData(crafted.document.data(), crafted.document.size());
    const auto run = test::runRenderTool({ "--preset", preset.getFullPathName(), "--print-state" });
    EXPECT_EQ(run.exitCode, crafted.refused ? 1 : 0) << run.output;
    EXPECT_EQ(run.output.contains("cannot read preset"), crafted.refused) << run.output;
    if (!crafted.refused)
    {
        EXPECT_TRUE(decayIs(run.output, expectedDecay)) << run.output;
    }
    preset.deleteFile();
}

INSTANTIATE_TEST_SUITE_P(Documents, CraftedDocument, ::testing::ValuesIn(documents),
                         [](const ::testing::TestParamInfo<Crafted>& crafted) { return std::string(crafted.param.name); });

// The VST3 client appends a private-data trailer to the state it hands the host (zero marker,
// private data, its size, "JUCEPrivateData") and reads it back from the end of what the host
// returns. A trailer whose size field claims more than the block holds must not send the read
// outside the block: the document in front of it is still restored.
struct Trailer
{
    const char* name;
    juce::uint64 claimedSize; // 0: the true size of the private data
};

class StateTrailer : public ::testing::TestWithParam<Trailer>
{
};

TEST_P(StateTrailer, ThatLiesAboutItsSizeIsReadSafely)
{
    const auto& trailer = GetParam();
    juce::MemoryOutputStream bytes;
    writeFramed(bytes, R"(<PARAMS><PARAM id="decay" value="20"/></PARAMS>)");
    bytes.writeInt64(0);
    juce::MemoryOutputStream privateData;
    juce::ValueTree("JUCEPrivateData").setProperty("Bypass", false, nullptr).writeToStream(privateData);
    bytes.write(privateData.getData(), privateData.getDataSize());
    const auto blockSoFar = bytes.getDataSize();
    const auto claimed = trailer.claimedSize == 0 ? privateData.getDataSize()
                         : trailer.claimedSize == 1 ? blockSoFar + 1 // one byte more than there is
                                                    : trailer.claimedSize;
    bytes.writeInt64(static_cast<juce::int64>(claimed));
    bytes << "JUCEPrivateData";
    const auto state = writeState(bytes);

    const auto run = test::runRenderTool({ "--state-in", state.getFullPathName(), "--print-state" }, test::builtBundle());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(decayIs(run.output, "20.0")) << run.output;
    state.deleteFile();
}

const Trailer trailers[] = {
    { "TrueSize", 0 },
    { "OneByteMoreThanTheBlock", 1 },
    { "ATerabyte", juce::uint64(1) << 40 },
    { "AllOnes", ~juce::uint64(0) },
};

INSTANTIATE_TEST_SUITE_P(Trailers, StateTrailer, ::testing::ValuesIn(trailers),
                         [](const ::testing::TestParamInfo<Trailer>& trailer) { return std::string(trailer.param.name); });

} // namespace
