/*
 * Exercises saving, scanning, stepping through and loading preset files with a real processor and
 * a real folder on disk. The fixture points the documents folder at a temporary home and binds a
 * preset library to its processor. Saving through the library writes a file and also changes the
 * processor's current preset name, so the tests look at both sides. Content that saving would not
 * produce, such as broken XML, deep folders and links, is put in the folder by hand before the
 * scan or load.
 */
#include "framework/processor/UserPresetLibrary.h"
#include "product/Halcyra.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>


namespace
{

// Points the documents folder at a fresh temporary home for one test.
class UserPresets : public ::testing::Test
{
protected:
    // Asks for the folder's path without creating it: tests that place files by hand must create
    // it first, and one test relies on its absence.
    void SetUp() override
    {
        ASSERT_TRUE(temporaryHome.folder().isDirectory());
        folder = library.getUserPresetFolder();
    }

    // Gives "category/name" in the order of the scan, so comparing with a list checks the sorting
    // as well as the contents.
    juce::StringArray names()
    {
        juce::StringArray result;
        for (const auto& preset : library.scanUserPresets())
            result.add(preset.category + "/" + preset.name);
        return result;
    }

    // Takes the value in the parameter's own units and normalises it, since the host-facing setter
    // expects 0 to 1. The ID must exist: the pointer is used unchecked.
    void setPlain(const char* id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    float plain(const char* id) { return processor.getParameterState().getRawParameterValue(id)->load(); }

    // Declaration order matters: the home must exist before the reference to it, and before the
    // processor and library are built; the library takes the processor, so it comes last.
    // Destruction runs the other way, removing the home last.
    test::TemporaryHome temporaryHome;
    const juce::File& home = temporaryHome.folder();
    juce::File folder;
    halcyra::Halcyra processor;
    ambient::UserPresetLibrary library { processor };
};

TEST_F(UserPresets, FolderLiesInTheDocumentsFolder)
{
    EXPECT_TRUE(folder.isAChildOf(home));
    EXPECT_TRUE(folder.getFullPathName().endsWith("Tarnwell/Presets/Halcyra"));
}

TEST_F(UserPresets, SavedPresetsScanWithTheirCategories)
{
    // The name is trimmed, and an empty category counts as "User", whose presets lie directly in
    // the preset folder rather than in a sub-folder.
    library.save("  Warm  ", "User");
    library.save("Bright", "");
    library.save("Pad 10", "Pads");
    library.save("Pad 2", "Pads");
    // A folder inside a category is scanned too, and its presets take the name of their immediate
    // parent: Pads/Old gives "Old", not "Pads/Old".
    folder.getChildFile("Pads").getChildFile("Old").createDirectory();
    folder.getChildFile("Pads").getChildFile("Old").getChildFile("Ancient.twpreset").replaceWithText("<PARAMS/>");

    EXPECT_TRUE(folder.getChildFile("Warm.twpreset").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Pads").getChildFile("Pad 2.twpreset").existsAsFile());
    // Numbers in names sort by value, so "Pad 2" comes before "Pad 10" although it was saved
    // later.
    EXPECT_EQ(names(), juce::StringArray({ "Old/Ancient", "Pads/Pad 2", "Pads/Pad 10", "User/Bright", "User/Warm" }));
    EXPECT_EQ(processor.getPresetName(), "Pad 2");
}

TEST_F(UserPresets, SavingANameTwiceOverwrites)
{
    setPlain("decay", 10.0f);
    library.save("Same", "User");
    setPlain("decay", 20.0f);
    library.save("Same", "User");
    ASSERT_EQ(library.scanUserPresets().size(), 1u);

    // Moves decay away from both saved values, so that 20 can come only from the file, and from
    // its second version.
    setPlain("decay", 3.0f);
    ASSERT_TRUE(processor.loadUserPreset(folder.getChildFile("Same.twpreset")));
    EXPECT_FLOAT_EQ(plain("decay"), 20.0f);
}

TEST_F(UserPresets, EmptyNameWritesNothing)
{
    library.save("   ", "Pads");
    EXPECT_FALSE(folder.exists());
    EXPECT_EQ(processor.getPresetName(), "Init");
}

TEST_F(UserPresets, CategoriesNeverLeaveThePresetFolder)
{
    for (const auto* category : { "..", ".", "../..", " .. ", "...", "/", "a/../../b" })
    {
        // The result is ignored on purpose: a category may be refused or changed into a harmless
        // one, as long as no file lands outside the folder.
        library.save("Escape", category);
        for (const auto& preset : library.scanUserPresets())
            EXPECT_TRUE(preset.file.isAChildOf(folder)) << category;
        EXPECT_TRUE(library.folderForCategory(category).isAChildOf(folder) || library.folderForCategory(category) == folder)
            << category;
    }
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("Escape.twpreset").exists());
    EXPECT_FALSE(home.getChildFile("Escape.twpreset").exists());

    library.save("../../Outside", "User"); // slashes go; the dots stay part of a file name
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("Outside.twpreset").exists());
}

TEST_F(UserPresets, StepsThroughFactoryThenUserPresetsAndWraps)
{
    // A fresh processor stands at "Init", the first entry. With no user presets yet, one step back
    // wraps to the last factory preset.
    library.stepPreset(-1);
    EXPECT_EQ(processor.getPresetName(), "Endless Field");
    library.stepPreset(+1);
    EXPECT_EQ(processor.getPresetName(), "Init");

    library.save("Zed", "User");
    // Saving made "Zed" current, so go back to program 8, the last factory preset, to step across
    // the border into the user presets.
    processor.setCurrentProgram(8);
    library.stepPreset(+1);
    EXPECT_EQ(processor.getPresetName(), "Zed");
    library.stepPreset(+1);
    EXPECT_EQ(processor.getPresetName(), "Init");

    processor.identifyAsPreset("renamed elsewhere"); // no match: counts as position 0
    library.stepPreset(+1);
    EXPECT_EQ(processor.getPresetName(), "Morning Haze");
}

TEST_F(UserPresets, BadFilesChangeNothing)
{
    setPlain("decay", 13.0f);
    folder.createDirectory();
    const auto broken = folder.getChildFile("Broken.twpreset");
    broken.replaceWithText("<PARAMS><PARAM id=");

    EXPECT_FALSE(processor.loadUserPreset(broken));
    EXPECT_FALSE(processor.loadUserPreset(folder.getChildFile("Missing.twpreset")));
    EXPECT_FLOAT_EQ(plain("decay"), 13.0f);
    EXPECT_EQ(processor.getPresetName(), "Init");
    // A failed load must not leave an undo step either.
    EXPECT_EQ(processor.getHistorySize(), 0);
}

TEST_F(UserPresets, ForeignXmlAppliesWithDefaultsAndClearsVary)
{
    setPlain("decay", 13.0f);
    processor.getVaryModulator().setRange(0, 0.2f);
    folder.createDirectory();
    const auto foreign = folder.getChildFile("Other Product.twpreset");
    // The root tag is not the plug-in's own, one ID is unknown, and decay is missing: blur is
    // applied, the unknown entry is skipped, and decay goes from 13 to its default of 8.
    foreign.replaceWithText(R"(<?xml version="1.0"?><SOMETHING><PARAM id="blur" value="12"/><PARAM id="nothing" value="1"/></SOMETHING>)");

    ASSERT_TRUE(processor.loadUserPreset(foreign));
    EXPECT_FLOAT_EQ(plain("blur"), 12.0f);
    EXPECT_NEAR(plain("decay"), 8.0f, 1.0e-4f);
    EXPECT_EQ(processor.getVaryModulator().getActiveCount(), 0);
    EXPECT_EQ(processor.getPresetName(), "Other Product");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_TRUE(processor.canUndo());
}

TEST(PresetNames, FileNameWithoutItsExtension)
{
    EXPECT_EQ(ambient::presetNameOf(juce::File("/p/Warm Pad.twpreset")), "Warm Pad");
    // A name that consists of the extension alone is kept whole instead of becoming empty.
    EXPECT_EQ(ambient::presetNameOf(juce::File("/p/.twpreset")), ".twpreset");
    EXPECT_EQ(ambient::presetNameOf(juce::File("/p/a.b.twpreset")), "a.b");
}

} // namespace

namespace
{

class UserPresetOrder : public UserPresets
{
};

TEST_F(UserPresetOrder, CategoriesDifferingInCaseSortStrictly)
{
    // "User" (the folder itself) and "user" (a sub-folder) compare equal ignoring case: the order
    // must still be a strict one, or std::sort may read past the list.
    const auto lower = folder.getChildFile("user");
    ASSERT_TRUE(lower.createDirectory());
    for (int i = 0; i < 40; ++i)
    {
        folder.getChildFile("Sound " + juce::String(i) + ".twpreset").replaceWithText("<PARAMS/>");
        lower.getChildFile("Sound " + juce::String(i) + ".twpreset").replaceWithText("<PARAMS/>");
    }

    const auto presets = library.scanUserPresets();
    ASSERT_EQ(presets.size(), 80u);
    for (size_t i = 1; i < presets.size(); ++i)
    {
        const auto& a = presets[i - 1];
        const auto& b = presets[i];
        const auto byCategory = a.category.compareNatural(b.category);
        // This comparison ignores case, so "User" and "user" give 0. Names are therefore compared
        // only where the categories match exactly: at the border between the two, "Sound 39" is
        // followed by "Sound 0".
        ASSERT_LE(byCategory, 0) << i;
        if (byCategory == 0 && a.category == b.category)
        {
            EXPECT_LE(a.name.compareNatural(b.name), 0) << i;
        }
    }
    EXPECT_EQ(presets.front().category, "User"); // exact categories stay together: "User" before "user"
    EXPECT_EQ(presets.back().category, "user");
    EXPECT_EQ(presets[1].name, "Sound 1");
}

TEST_F(UserPresetOrder, ALinkLoopDoesNotHangTheScan)
{
    const auto pads = folder.getChildFile("Pads");
    ASSERT_TRUE(pads.createDirectory());
    pads.getChildFile("Glass.twpreset").replaceWithText("<PARAMS/>");
    // The link inside Pads points back to the preset folder, so following it would lead to
    // Pads/loop/Pads/loop and so on.
    ASSERT_TRUE(folder.createSymbolicLink(pads.getChildFile("loop"), true));

    const auto presets = library.scanUserPresets();
    ASSERT_GE(presets.size(), 1u);
    EXPECT_EQ(presets.front().name, "Glass");
}

} // namespace

namespace
{

TEST_F(UserPresets, AFailedSaveSaysSoAndChangesNothing)
{
    EXPECT_TRUE(library.save("Kept", "Pads"));
    const auto before = names();
    const auto nameBefore = processor.getPresetName();

    // A plain file occupies the path, so the category folder cannot be created and the save fails.
    // Without the preset extension, it does not appear in the scan itself.
    folder.getChildFile("Blocked").replaceWithText("a file where a category folder should be");
    EXPECT_FALSE(library.save("Lost", "Blocked"));
    EXPECT_FALSE(library.save("   ", "Pads"));
    EXPECT_EQ(processor.getPresetName(), nameBefore);
    EXPECT_EQ(names(), before);
}

} // namespace

namespace
{

// A project restored from a document that lacks parameters, saved as a preset, loaded into another
// fresh instance: the parameters the document lacked come back at their defaults, not their minima.
TEST_F(UserPresets, APresetSavedAfterAPartialRestoreKeepsTheDefaults)
{
    halcyra::Halcyra first;
    juce::MemoryBlock partial;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML("<PARAMS><PARAM id=\"decay\" value=\"20\"/></PARAMS>"), partial);
    first.setStateInformation(partial.getData(), static_cast<int>(partial.getSize()));
    // A second library on another processor, writing to the same temporary documents folder, which
    // is why the file is found under the fixture's folder below.
    ambient::UserPresetLibrary firstLibrary(first);
    ASSERT_TRUE(firstLibrary.save("After Partial", "Pads"));

    halcyra::Halcyra second;
    // Puts the parameters at their minima first; one that the load left untouched would stay at 0
    // and show up wherever its default is different.
    for (auto* parameter : second.getParameters())
        parameter->setValueNotifyingHost(0.0f);
    ASSERT_TRUE(second.loadUserPreset(folder.getChildFile("Pads").getChildFile("After Partial.twpreset")));
    for (auto* parameter : second.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // Both sides are normalised: decay is expected at 20 in its own units, the rest at their
        // defaults.
        const auto expected = ranged->getParameterID() == "decay" ? ranged->convertTo0to1(20.0f) : ranged->getDefaultValue();
        EXPECT_FLOAT_EQ(ranged->getValue(), expected) << ranged->getParameterID();
    }
}

} // namespace

namespace
{

// Links in the preset folder lead nowhere the scan goes: not out of the folder (a link to "/"
// kept it going through the whole file system), not to a preset found anyway (listed twice), not
// round in a loop; a dangling one is nothing. And the walk ends 16 folders deep.
TEST_F(UserPresets, TheScanFollowsNoLinkAndStopsSixteenFoldersDeep)
{
    library.save("A", "Real");
    library.save("B", "User");
    const auto outside = home.getChildFile("Elsewhere");
    ASSERT_TRUE(outside.createDirectory());
    ASSERT_TRUE(outside.getChildFile("Outside.twpreset").replaceWithText("<PARAMS/>"));
    // The call is made on the target, and its argument is where the link goes. "Missing" below is
    // never created, which makes "Gone.twpreset" the dangling link.
    ASSERT_TRUE(outside.createSymbolicLink(folder.getChildFile("Elsewhere"), true));
    ASSERT_TRUE(folder.getChildFile("Real").createSymbolicLink(folder.getChildFile("Again"), true));
    ASSERT_TRUE(folder.getChildFile("B.twpreset").createSymbolicLink(folder.getChildFile("Twice.twpreset"), true));
    ASSERT_TRUE(folder.getChildFile("Missing").createSymbolicLink(folder.getChildFile("Gone.twpreset"), true));
    ASSERT_TRUE(folder.createSymbolicLink(folder.getChildFile("Real").getChildFile("Loop"), true));

    // The preset folder itself counts as level 1, so L2 is its direct child and L16 the sixteenth
    // folder. Presets lie on both sides of the limit: "Level 16" must be found and "Level 17" must
    // not.
    auto deep = folder;
    for (int level = 2; level <= 18; ++level)
    {
        deep = deep.getChildFile("L" + juce::String(level));
        ASSERT_TRUE(deep.createDirectory());
        if (level == 16 || level == 17)
        {
            ASSERT_TRUE(deep.getChildFile("Level " + juce::String(level) + ".twpreset").replaceWithText("<PARAMS/>"));
        }
    }

    EXPECT_EQ(names(), juce::StringArray({ "L16/Level 16", "Real/A", "User/B" }));
}

} // namespace
