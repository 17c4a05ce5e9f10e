// Well-formed state documents with hostile content, thousands of them from fixed seeds: bad
// values, unknown and duplicate IDs, missing entries, deep nesting and huge attributes. None may
// crash the processor or leave a non-finite value behind; what a restore leaves must save, restore
// and save again to the same bytes; and undo to the restore point gives back exactly that sound.
#include "framework/processor/XmlScreening.h"
#include "product/Halcyra.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The generator draws from this table with a fixed count of 15, and the checks expect an entry for
// each ID in a saved document. A change to the list has to change that count as well.
const char* const knownIds[] = { "decay", "flutter", "blur", "damping", "mix", "size", "predelay", "diffusion",
                                  "mod", "shimmer", "interval", "highcut", "lowcut", "freeze", "output" };

// Builds random state documents from one seeded source, so a seed and a case number are enough to
// reproduce a failure. Each decision uses up random numbers: adding, removing or reordering one
// changes the documents that follow for that seed.
class DocumentGenerator
{
public:
    explicit DocumentGenerator(juce::int64 seed) : random(seed) {}

    juce::XmlElement next()
    {
        juce::XmlElement root(chance(0.05f) ? "params" : "PARAMS");
        if (chance(0.7f))
            root.setAttribute("preset", value());
        if (chance(0.7f))
            root.setAttribute("presetName", chance(0.1f) ? hugeText() : value());
        if (chance(0.7f))
            root.setAttribute("randomAmount", value());
        if (chance(0.1f))
            root.setAttribute("fromANewerBuild", chance(0.5f) ? hugeText() : value());

        for (const auto* id : knownIds)
        {
            // About 15 of 100 entries are left out, and a tenth of the others appear twice, with a
            // value drawn separately for the second.
            if (chance(0.15f))
                continue; // missing
            addEntry(root, id);
            if (chance(0.1f))
                addEntry(root, id); // duplicate
        }
        // The count is drawn once, when the loop starts, and gives 0 to 2 further entries. "DECAY"
        // is there to meet a known ID in the wrong case.
        for (int i = random.nextInt(3); i > 0; --i)
            addEntry(root, chance(0.5f) ? "unknown" + juce::String(random.nextInt(5)) : juce::String("DECAY"));

        if (chance(0.5f))
        {
            auto* vary = root.createNewChildElement("VARY");
            // Setting an attribute again replaces it, so drawing the same ID twice leaves one
            // attribute and the element stays well-formed.
            for (int i = random.nextInt(5); i > 0; --i)
                vary->setAttribute(knownIds[random.nextInt(15)], value());
            if (chance(0.5f))
                vary->setAttribute("tw_rate", value());
        }
        if (chance(0.3f))
            root.createNewChildElement("EXTRA")->setAttribute("something", value());
        if (chance(0.1f))
            nest(chance(0.5f) ? root : *root.getChildElement(random.nextInt(std::max(1, root.getNumChildElements()))));

        // Done last so that VARY, EXTRA and nested elements can also end up between or before the
        // parameter entries.
        shuffleChildren(root);
        return root;
    }

private:
    bool chance(float probability) { return random.nextFloat() < probability; }

    // A hundred thousand nines are a number too large for a double, while the same length of "x"
    // is no number at all.
    juce::String hugeText() { return juce::String::repeatedString(chance(0.5f) ? "9" : "x", 100000); }

    juce::String value()
    {
        // Eleven of the fourteen draws give fixed awkward texts, with "1e999" overflowing to
        // infinity when read as a double. Case 11 gives whole numbers from -10 to 29, and the last
        // two draws share the default, from -100 up to 300.
        switch (random.nextInt(14))
        {
            case 0: return "nan";
            case 1: return "inf";
            case 2: return "-inf";
            case 3: return "1e30";
            case 4: return "-1e30";
            case 5: return "";
            case 6: return "abc";
            case 7: return "1e999";
            case 8: return chance(0.2f) ? hugeText() : "99999999999999999999";
            case 9: return "-0";
            case 10: return " 5 ";
            case 11: return juce::String(random.nextInt(40) - 10);
            default: return juce::String(random.nextDouble() * 400.0 - 100.0, random.nextInt(8));
        }
    }

    void addEntry(juce::XmlElement& root, const juce::String& id)
    {
        // One entry in twenty has the wrong tag but keeps its ID and value, and one in ten has no
        // value attribute.
        auto* entry = root.createNewChildElement(chance(0.05f) ? "OTHER" : "PARAM");
        entry->setAttribute("id", id);
        if (!chance(0.1f))
            entry->setAttribute("value", value());
        if (chance(0.03f))
            entry->setAttribute("note", hugeText());
    }

    void nest(juce::XmlElement& parent)
    {
        auto* level = &parent;
        for (int depth = 1 + random.nextInt(200); depth > 0; --depth) // within what the plug-in reads
        {
            // Each new element becomes the parent of the next, so this makes one chain of up to
            // 200 levels, with real tags and IDs far below where they belong.
            level = level->createNewChildElement(chance(0.5f) ? "PARAM" : "N");
            if (chance(0.2f))
                level->setAttribute("id", knownIds[random.nextInt(15)]);
            if (chance(0.2f))
                level->setAttribute("value", value());
        }
    }

    void shuffleChildren(juce::XmlElement& root)
    {
        if (!chance(0.3f))
            return;
        std::vector<juce::XmlElement*> children;
        while (auto* child = root.getFirstChildElement())
        {
            // Passing false detaches the child without deleting it. From here until it is added
            // back below, the list holds the sole pointer to it, so nothing may return in between.
            root.removeChildElement(child, false);
            children.push_back(child);
        }
        // Works from the back: with three children, the last slot swaps with one of slots 0 to 2,
        // then the middle one with slot 0 or 1. Each order is equally likely.
        for (size_t i = children.size(); i > 1; --i)
            std::swap(children[i - 1], children[static_cast<size_t>(random.nextInt(static_cast<int>(i)))]);
        for (auto* child : children)
            root.addChildElement(child);
    }

    juce::Random random;
};

juce::MemoryBlock framed(const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);
    return block;
}

void restore(juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

juce::MemoryBlock save(juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    return state;
}

// No parameter out of range, no entry without a finite value, no non-finite text anywhere in what
// the plug-in writes about its parameters and Vary.
void expectClean(halcyra::Halcyra& processor, const juce::MemoryBlock& saved, const juce::String& context)
{
    // A failed assertion in here ends this function but not the test that called it.
    for (auto* parameter : processor.getParameters())
    {
        const auto normalised = parameter->getValue();
        ASSERT_TRUE(std::isfinite(normalised) && normalised >= 0.0f && normalised <= 1.0f)
            << context << ": " << parameter->getName(32) << " = " << normalised;
    }
    const auto document = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
    ASSERT_NE(document, nullptr) << context;
    for (const auto* id : knownIds)
    {
        const auto* entry = document->getChildByAttribute("id", id);
        ASSERT_NE(entry, nullptr) << context << ": " << id;
        // The NaN default is returned when the attribute is absent, so a missing value fails just
        // like one that is not finite.
        ASSERT_TRUE(std::isfinite(entry->getDoubleAttribute("value", std::nan("")))) << context << ": " << id;
    }
    for (const auto* entry : document->getChildIterator())
    {
        // Looks at the text of every direct child, so entries with unknown IDs, which the loop
        // above does not visit, are covered too. Children without a value give an empty text and
        // pass.
        const auto value = entry->getStringAttribute("value").toLowerCase();
        ASSERT_FALSE(value.contains("nan") || value.contains("inf")) << context << ": " << entry->toString().substring(0, 200);
    }
    if (const auto* vary = document->getChildByName("VARY"))
    {
        for (int i = 0; i < vary->getNumAttributes(); ++i)
            ASSERT_TRUE(std::isfinite(vary->getAttributeValue(i).getDoubleValue())) << context;
    }
    // A missing amount reads as NaN, for which both comparisons are false. The -1 for the program
    // works the same way.
    const auto amount = document->getDoubleAttribute("randomAmount", std::nan(""));
    ASSERT_TRUE(amount >= 0.0 && amount <= 1.0) << context;
    const auto program = document->getIntAttribute("preset", -1);
    ASSERT_TRUE(program >= 0 && program < processor.getNumPrograms()) << context;
}

// The first line where two documents differ, cut short: the documents may hold 100 kB attributes.
juce::String firstDifference(const juce::String& a, const juce::String& b)
{
    juce::StringArray linesA, linesB;
    linesA.addLines(a);
    linesB.addLines(b);
    // Reading a line past the end of a string array gives an empty string, so a shorter document
    // is compared as if blank lines followed it.
    for (int i = 0; i < std::max(linesA.size(), linesB.size()); ++i)
        if (linesA[i] != linesB[i])
            return "line " + juce::String(i) + ": " + linesA[i].substring(0, 160) + " | " + linesB[i].substring(0, 160);
    return {};
}

std::vector<float> normalisedValues(juce::AudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back(parameter->getValue());
    return values;
}

// Runs everything queued on the message thread so far (messages run in the order posted).
void waitForQueuedMessages()
{
    std::atomic<bool> reached { false };
    juce::MessageManager::callAsync([&reached] { reached = true; });
    // Stops as soon as the marker has run instead of waiting a fixed time, which matters with 500
    // cases per seed. The bound turns a stuck queue into a failure.
    for (int wait = 0; wait < 5000 && !reached; ++wait)
        test::pumpMessages(1);
    ASSERT_TRUE(reached);
}

class StateFuzz : public ::testing::TestWithParam<int>
{
};

TEST_P(StateFuzz, RestoresCleanlyRoundTripsExactlyAndUndoesToTheRestorePoint)
{
    constexpr int casesPerSeed = 500;
    DocumentGenerator generator(GetParam());
    // Both processors are used for all cases of a seed, so each restore starts from what an
    // earlier document left. Anything it fails to replace would show up as a difference between
    // the two saves.
    halcyra::Halcyra restored, again;

    for (int index = 0; index < casesPerSeed; ++index)
    {
        const auto context = "seed " + juce::String(GetParam()) + ", case " + juce::String(index);
        restore(restored, framed(generator.next()));
        const auto first = save(restored);
        expectClean(restored, first, context);

        restore(again, first);
        // The bytes must match exactly, so what the first restore clamped or filled in has to
        // survive being written as text and read back.
        ASSERT_TRUE(save(again) == first) << context;

        waitForQueuedMessages(); // the restore point enters the history
        ASSERT_EQ(restored.getHistorySize(), 1) << context;
        // Taken after the wait, so the random step below starts from the very sound that the
        // history holds as its single entry.
        const auto atRestore = restored.makeSnapshot();
        const auto valuesAtRestore = normalisedValues(restored);
        restored.randomize();
        // One undo is enough, because the random step records the sound before itself and that
        // equals the restore point. If the restored amount is 0, nothing was added and the undo
        // leaves the sound as it is.
        restored.undo();
        ASSERT_EQ(normalisedValues(restored), valuesAtRestore) << context;
        const auto afterUndo = restored.makeSnapshot().toXmlString();
        // The snapshot text also covers what is not a parameter, such as Vary and carried-along
        // children, which the comparison of values cannot see.
        ASSERT_TRUE(afterUndo == atRestore.toXmlString()) << context << ", " << firstDifference(afterUndo, atRestore.toXmlString());
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StateFuzz, ::testing::Values(1, 2, 3, 4, 5, 6));

} // namespace

namespace
{

juce::String nestedText(int depth)
{
    std::string text;
    // The attribute value contains "/>", so a scanner that ignores quotes would take each element
    // for a closed one and measure far too little depth.
    for (int level = 0; level < depth; ++level)
        text += "<N a=\"/>\">";
    for (int level = 0; level < depth; ++level)
        text += "</N>";
    return juce::String(text);
}

TEST(XmlScreening, MeasuresNestingAndRefusesDeclarationsAndForeignEntities)
{
    struct Case
    {
        const char* text;
        int maxDepth;
        bool accepted;
    };
    const Case cases[] = {
        { "<A><B><C/></B></A>", 2, true },
        { "<A><B><C></C></B></A>", 2, false },
        { "<?xml version=\"1.0\"?><A x=\"/>B>\"><!-- <D><E> --><![CDATA[<F><G>]]></A>", 1, true },
        { "<A x='/>'><B/></A>", 1, true },
        { "<A><B><C>", 2, false }, // unclosed still counts
        // Declarations and entities: only the predefined five and numeric references are read.
        { "<!DOCTYPE A [<!ENTITY a \"&a;\">]><A x=\"&a;\"/>", 8, false },
        { "<!DOCTYPE A><A/>", 8, false },
        { "<!ENTITY a \"x\"><A/>", 8, false },
        { "<A x=\"&a;\"/>", 8, false },
        { "<A>&a;</A>", 8, false },
        { "<A x=\"&amp;&lt;&gt;&apos;&quot;&#38;&#x26;&#X2f;\">&amp;&#169;</A>", 8, true },
        { "<A x=\"&#;\"/>", 8, false },
        { "<A x=\"&#x;\"/>", 8, false },
        { "<A x=\"&#12\"/>", 8, false },
        { "<A x=\"a & b\"/>", 8, false },
        { "<A><!-- <!DOCTYPE A [<!ENTITY a \"&a;\">]> &a; --><![CDATA[<!ENTITY b \"&b;\"> &b;]]></A>", 8, true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A/>", 8, true },
        // Text: UTF-8 only (JUCE's reader steps over a broken sequence's bytes, past the end).
        { "<A x=\"Caf\xc3\xa9 \xe2\x80\x93 \xf0\x9f\x8e\xb5\"/>", 8, true },
        { "<A x=\"v\"/>\xff", 8, false },
        { "<A x=\"v\"/>\xf0\x9f", 8, false },
        { "<A x=\"caf\xe9\"/>", 8, false },
        { "<A x=\"\xc0\xaf\"/>", 8, false },
        // Exactly the well-formed sequences of the Unicode standard (table 3-7): no overlong form,
        // no surrogate, nothing beyond U+10FFFF; each range's edges from both sides.
        { "<A x=\"\xc1\xbf \xc2\x80 \xdf\xbf\"/>", 8, false },
        { "<A x=\"\xc2\x80 \xdf\xbf\"/>", 8, true },
        { "<A x=\"\xe0\x9f\xbf\"/>", 8, false },
        { "<A x=\"\xe0\xa0\x80 \xec\xbf\xbf \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf\"/>", 8, true },
        { "<A x=\"\xed\xa0\x80\"/>", 8, false },
        { "<A x=\"\xed\xbf\xbf\"/>", 8, false },
        { "<A x=\"\xf0\x8f\xbf\xbf\"/>", 8, false },
        { "<A x=\"\xf0\x90\x80\x80 \xf3\xbf\xbf\xbf \xf4\x8f\xbf\xbf\"/>", 8, true },
        { "<A x=\"\xf4\x90\x80\x80\"/>", 8, false },
        { "<A x=\"\xf5\x80\x80\x80\"/>", 8, false },
        { "<A x=\"\xe1\x80\"/>", 8, false },
        { "<A x=\"\xe1\xc0\x80\"/>", 8, false },
        // Character references: only to code points UTF-8 can encode (control characters among
        // them: JUCE's writer escapes them so).
        { "<A x=\"&#0;&#9;&#xA;&#x1F;&#x20;&#xD7FF;&#xE000;&#xFFFE;&#x10000;&#x10FFFF;\"/>", 8, true },
        { "<A x=\"&#xD800;\"/>", 8, false },
        { "<A x=\"&#57343;\"/>", 8, false },
        { "<A x=\"&#x110000;\"/>", 8, false },
        { "<A x=\"&#xFFFFFFFF;\"/>", 8, false },
        { "<A x=\"&#99999999999999999999;\"/>", 8, false },
        // Processing instructions: before the root only (JUCE's reader never returns from one
        // followed by text inside an element).
        { "<?xml version=\"1.0\"?><?other?><A/>", 8, true },
        { "<A><?p?>S</A>", 8, false },
        { "<?\?><S><?\?>S", 8, false },
        { "<A><B x=\"1\"<?p?>S</B></A>", 8, false },
        { "<A x=\"<\"/>", 8, false },
        // An attribute given twice in one element (not well-formed; JUCE keeps both).
        { "<A><P id=\"a\" value=\"t\" value=\"1\"/></A>", 8, false },
        { "<A><P value = \"t\"   value='1'/></A>", 8, false },
        { "<A><P value=\"t\"/><P value=\"1\"/></A>", 8, true },
        { "<A><!-- <?p?> --><![CDATA[<?p?>]]></A>", 8, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ambient::isPlainDocument(c.text, std::strlen(c.text), c.maxDepth), c.accepted) << c.text;
}

// A document nested far deeper than any the plug-in writes is refused whole, at either door,
// instead of running the reader out of stack.
TEST(XmlScreening, AVeryDeepDocumentChangesNothingAndDoesNotCrash)
{
    // The mix entry comes before the deep part and is valid by itself. If the document were
    // applied up to the point where it gets too deep, mix would move to 90 and the comparison
    // would fail.
    const auto deep = "<PARAMS><PARAM id=\"mix\" value=\"90\"/>" + nestedText(200000) + "</PARAMS>";
    halcyra::Halcyra processor;
    const auto before = save(processor);

    juce::MemoryBlock state;
    // The frame is put together by hand from the text, since the usual helper needs a parsed tree,
    // and parsing this text is just what would exhaust the stack.
    state.append("VC2!", 4);
    const auto length = static_cast<juce::uint32>(deep.getNumBytesAsUTF8() + 1);
    state.append(&length, 4);
    state.append(deep.toRawUTF8(), deep.getNumBytesAsUTF8() + 1);
    restore(processor, state);
    EXPECT_TRUE(save(processor) == before);

    // A preset file holds the bare XML without the frame, so the same text now takes the other way
    // in.
    const auto file = juce::File::createTempFile(".twpreset");
    ASSERT_TRUE(file.replaceWithText(deep));
    EXPECT_FALSE(processor.loadUserPreset(file));
    file.deleteFile();
    EXPECT_TRUE(save(processor) == before);

    // Within the limit, the same nesting is carried along.
    restore(processor, framed(*juce::parseXML("<PARAMS><PARAM id=\"mix\" value=\"90\"/>" + nestedText(100) + "</PARAMS>")));
    // Here the same mix entry does take effect, which shows that it was the depth that got the
    // document above refused.
    EXPECT_FLOAT_EQ(processor.getParameterState().getRawParameterValue("mix")->load(), 90.0f);
}

} // namespace
