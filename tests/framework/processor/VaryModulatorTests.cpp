/*
 * Checks which parameters Vary may move, how ranges are limited and counted, how a value is
 * shifted, and how the settings travel to and from a value tree. Ranges and rate live in the
 * modulator, whereas the offsets come from an array the caller passes in. The tests fill that
 * array by hand, so each expected value can be worked out without a clock. The last test changes
 * ranges from two threads at once.
 */
#include "framework/processor/VaryModulator.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

// Indices of the test processor's parameters.
constexpr int level = 0, steps = 1, shape = 2, hold = 3, tone = 4;

class VaryModulatorTest : public ::testing::Test
{
protected:
    test::TestProcessor processor;
    ambient::VaryModulator& vary = processor.getVaryModulator();
    std::array<float, ambient::VaryModulator::maxEntries> offsets {};
};

TEST_F(VaryModulatorTest, ListsOnlyContinuousParameters)
{
    // Entries follow the processor's parameter indices, so all five are counted, although the
    // lookup gives -1 for the two that cannot vary.
    EXPECT_EQ(vary.getNumEntries(), 5);
    EXPECT_EQ(vary.indexOf("level"), level);
    EXPECT_EQ(vary.indexOf("steps"), steps);
    EXPECT_EQ(vary.indexOf("tone"), tone);
    EXPECT_EQ(vary.indexOf("shape"), -1);
    EXPECT_EQ(vary.indexOf("hold"), -1);
    EXPECT_EQ(vary.indexOf("Level"), -1);
    EXPECT_TRUE(vary.isInteger(steps));
    EXPECT_FALSE(vary.isInteger(level));
    EXPECT_EQ(vary.getRateIndex(), 13);
}

TEST_F(VaryModulatorTest, RangesAreClampedAndCountedAsActive)
{
    vary.setRange(level, 0.8f);
    EXPECT_EQ(vary.getRange(level), 0.5f);
    EXPECT_EQ(vary.getActiveCount(), 1);

    vary.setRange(steps, 0.2f);
    EXPECT_EQ(vary.getActiveCount(), 2);

    vary.setRange(shape, 0.3f); // a choice never varies
    vary.setRange(hold, 0.3f);
    // Indices outside the entries are ignored on writing, and reading one gives 0.
    vary.setRange(300, 0.3f);
    vary.setRange(-1, 0.3f);
    EXPECT_EQ(vary.getRange(shape), 0.0f);
    EXPECT_EQ(vary.getActiveCount(), 2);

    vary.setRange(level, -1.0f);
    // NaN is stored as 0; were it kept, comparisons with it would fail and the active count could
    // not be relied on.
    vary.setRange(steps, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(vary.getRange(level), 0.0f);
    EXPECT_EQ(vary.getRange(steps), 0.0f);
    EXPECT_EQ(vary.getActiveCount(), 0);
    EXPECT_EQ(vary.getRange(256), 0.0f);
}

TEST_F(VaryModulatorTest, ModulateLeavesTheValueAloneWhereNothingVaries)
{
    vary.setRange(level, 0.5f);
    offsets[level] = 0.0f;
    // Exact equality on purpose: a trip through the normalised domain and back could alter the
    // last bits of 7.3.
    EXPECT_EQ(vary.modulate(level, 7.3f, offsets.data()), 7.3f); // offset exactly 0

    offsets[tone] = 0.5f;
    EXPECT_EQ(vary.modulate(tone, 2000.0f, offsets.data()), 2000.0f); // no range

    offsets[shape] = 0.5f;
    EXPECT_EQ(vary.modulate(shape, 1.0f, offsets.data()), 1.0f); // not continuous
    EXPECT_EQ(vary.modulate(256, 1.0f, offsets.data()), 1.0f);   // beyond the Vary arrays
    EXPECT_EQ(vary.modulate(-1, 1.0f, offsets.data()), 1.0f);
}

TEST_F(VaryModulatorTest, ModulateMovesInTheNormalisedDomainAndClamps)
{
    // Each row follows one formula: normalise the plain value, add range times offset, clamp to
    // 0..1 and convert back, rounding for integer parameters. In the third row 2 of 0..10 is 0.2,
    // plus 0.25 * 0.5 gives 0.325, hence 3.25.
    struct Case
    {
        int index;
        float range, offset, plain, expected;
    };
    const Case cases[] = {
        { level, 0.5f, 1.0f, 8.0f, 10.0f },   // 0.8 + 0.5 clamps at 1
        { level, 0.5f, -1.0f, 8.0f, 3.0f },   // 0.8 - 0.5
        { level, 0.25f, 0.5f, 2.0f, 3.25f },  // 0.2 + 0.125
        { level, 0.5f, -1.0f, 1.0f, 0.0f },   // clamps at 0
        { steps, 0.5f, 0.3f, 2.0f, 3.0f },    // 0.25 + 0.15 = 0.4 of 0..8 = 3.2, rounded
        { steps, 0.5f, -0.99f, 8.0f, 4.0f },  // 1 - 0.495 = 0.505 of 8 = 4.04, rounded
        { tone, 0.5f, -1.0f, 1000.0f, 100.0f }, // centre (0.5) minus 0.5: bottom of the skewed range
    };

    for (const auto& c : cases)
    {
        vary.setRange(c.index, c.range);
        offsets[static_cast<size_t>(c.index)] = c.offset;
        EXPECT_NEAR(vary.modulate(c.index, c.plain, offsets.data()), c.expected, 1.0e-3f)
            << "index " << c.index << " offset " << c.offset;
    }
}

TEST_F(VaryModulatorTest, SaveWritesActiveRangesAndANonDefaultRate)
{
    juce::ValueTree root("PARAMS");
    root.appendChild(juce::ValueTree("VARY"), nullptr);
    root.appendChild(juce::ValueTree("EXTRA"), nullptr);

    vary.save(root);
    // Still two children: the old "VARY" at position 0 was replaced by a new one behind "EXTRA",
    // not joined by a second.
    EXPECT_EQ(root.getNumChildren(), 2);
    EXPECT_EQ(root.getChild(1).getType().toString(), "VARY");
    // With no active range and the default rate there is nothing to write, so the node stays
    // empty.
    EXPECT_EQ(root.getChild(1).getNumProperties(), 0);

    vary.setRange(level, 0.25f);
    vary.setRateIndex(4);
    vary.save(root);
    const auto saved = root.getChild(1);
    EXPECT_EQ(saved.getNumProperties(), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(saved.getProperty("level")), 0.25);
    EXPECT_EQ(static_cast<int>(saved.getProperty("tw_rate")), 4);
}

TEST_F(VaryModulatorTest, LoadClampsWhatItReads)
{
    const auto load = [this](const char* xml) {
        vary.load(juce::ValueTree::fromXml(xml));
    };

    load(R"(<VARY level="0.8" shape="0.3" hold="0.2" tone="0.1" tw_rate="40"/>)");
    EXPECT_EQ(vary.getRange(level), 0.5f);
    EXPECT_EQ(vary.getRange(shape), 0.0f);
    EXPECT_EQ(vary.getRange(hold), 0.0f);
    EXPECT_FLOAT_EQ(vary.getRange(tone), 0.1f);
    EXPECT_EQ(vary.getRateIndex(), 16);
    EXPECT_EQ(vary.getActiveCount(), 2);

    // A load replaces all settings instead of merging them: "level" is absent here and drops from
    // 0.5 to 0.
    load(R"(<VARY steps="-2" tw_rate="-3"/>)");
    EXPECT_EQ(vary.getRange(level), 0.0f);
    EXPECT_EQ(vary.getRange(steps), 0.0f);
    EXPECT_EQ(vary.getRateIndex(), 0);
    EXPECT_EQ(vary.getActiveCount(), 0);

    load(R"(<VARY level="0.3"/>)");
    // A missing rate means the default of 13, not the 0 left by the load before.
    EXPECT_EQ(vary.getRateIndex(), 13);

    vary.load(juce::ValueTree()); // no "VARY" at all: no Vary
    EXPECT_EQ(vary.getRange(level), 0.0f);
    EXPECT_EQ(vary.getRateIndex(), 13);
    EXPECT_EQ(vary.getActiveCount(), 0);
}

TEST_F(VaryModulatorTest, ActiveCountFollowsTheRangesWhenALoadRacesARangeChange)
{
    // A host thread restores a state without Vary while the editor turns a range on: whichever
    // lands last, the count must say whether anything varies (a stale 0 silently stops Vary).
    const auto noVary = juce::ValueTree::fromXml(R"(<VARY/>)");
    // Starts at -1, which matches no round, so the host thread waits until the main thread opens
    // round 0.
    std::atomic<int> round { -1 };
    std::atomic<int> ready { 0 };
    // Repeated many times because a single round seldom hits the critical interleaving.
    constexpr int rounds = 2000;

    std::thread host([&] {
        for (int r = 0; r < rounds; ++r)
        {
            while (round.load() != r)
                std::this_thread::yield();
            ++ready;
            // Both threads count themselves in and spin until the count is 2, so the load and the
            // range change start as close together as possible.
            while (ready.load() < 2)
                std::this_thread::yield();
            vary.load(noVary);
            ++ready;
        }
    });

    int mismatches = 0;
    for (int r = 0; r < rounds; ++r)
    {
        vary.setRange(level, 0.0f);
        // Must be reset before the round is published: the host counts itself in as soon as it
        // sees the new round, and a later reset would wipe that out, leaving both threads waiting.
        ready = 0;
        round = r;
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        vary.setRange(level, 0.2f);
        // The host's third increment says that its load has finished, so range and count are read
        // when neither thread is changing them.
        while (ready.load() < 3)
            std::this_thread::yield();
        // Either order of the two calls is valid, so the expected count comes from the range that
        // survived: 1 for 0.2, 0 for 0.
        const auto expected = vary.getRange(level) > 0.0f ? 1 : 0;
        mismatches += vary.getActiveCount() != expected ? 1 : 0;
    }
    // The thread uses this function's locals by reference, so it has to end before they go out of
    // scope.
    host.join();
    EXPECT_EQ(mismatches, 0);
}

} // namespace
