// Preset names a user may type that Windows cannot hold as file names, saved as real files. The
// same names are made on every system, so the table holds on Linux and under Windows alike.
#include "framework/processor/PresetFileNames.h"
#include "framework/processor/UserPresetLibrary.h"
#include "product/Halcyra.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{

struct NameCase
{
    // Passed to save() exactly as typed, with the category, so the cleaning under test happens
    // inside the library.
    const char* typedName;
    const char* category;
    const char* expectedFile; // relative to the preset folder
};

// A reserved device name gets its underscore before the first dot, so LPT1.old becomes LPT1_.old,
// and only whole names count: Console and COM10 stay as they are. The extension is added even to a
// name that already ends in it. Both the User category and an empty one save directly into the
// preset folder.
const NameCase nameCases[] = {
    { "Plain Pad", "User", "Plain Pad.twpreset" },
    { "a<b>c:d\"e/f\\g|h?i*j", "User", "abcdefghij.twpreset" },
    { "CON", "User", "CON_.twpreset" },
    { "con", "", "con_.twpreset" },
    { "NUL.twpreset", "User", "NUL_.twpreset.twpreset" },
    { "Com7", "User", "Com7_.twpreset" },
    { "LPT1.old", "User", "LPT1_.old.twpreset" },
    { "Console", "User", "Console.twpreset" },
    { "COM10", "User", "COM10.twpreset" },
    { "tab\there", "User", "tabhere.twpreset" },
    { "Night", "AUX", "AUX_/Night.twpreset" },
    { "Night", "Pads. ", "Pads/Night.twpreset" },
    { "Night", "Pad<s>?", "Pads/Night.twpreset" },
    { "Pad, dark", "User", "Pad, dark.twpreset" }, // legal everywhere: kept
    { "Lead #2 @home; ^up", "Leads, old", "Leads, old/Lead #2 @home; ^up.twpreset" },
};

TEST(PresetFileNames, WindowsForbiddenAndReservedNamesAreMadeSafe)
{
    test::TemporaryHome home;
    // The loop below deletes the whole preset folder, so the test must stop here unless that
    // folder is a temporary one.
    ASSERT_TRUE(home.isIsolated()) << "the documents folder already holds presets: " << home.folder().getFullPathName();
    halcyra::Halcyra processor;
    ambient::UserPresetLibrary library(processor);
    const auto folder = library.getUserPresetFolder();

    for (const auto& c : nameCases)
    {
        SCOPED_TRACE(c.typedName);
        // Each case starts with no presets, so the scan must find exactly one, and CON and con
        // cannot meet as one file where case is ignored.
        folder.deleteRecursively();
        ASSERT_TRUE(library.save(c.typedName, c.category));

        const auto expected = folder.getChildFile(c.expectedFile);
        EXPECT_TRUE(expected.existsAsFile()) << expected.getFullPathName();
        const auto scanned = library.scanUserPresets();
        ASSERT_EQ(scanned.size(), 1u);
        EXPECT_EQ(scanned[0].file, expected);
        // The listed name comes from the cleaned file name and not from what was typed: CON is
        // listed as CON_.
        EXPECT_EQ(scanned[0].name, expected.getFileNameWithoutExtension());
        EXPECT_TRUE(processor.loadUserPreset(scanned[0].file));
    }
    folder.deleteRecursively();
}

TEST(PresetFileNames, FolderNamesLoseWhatWindowsDropsAndNothingUsableIsEmpty)
{
    EXPECT_EQ(ambient::legalPresetFolderName("Pads..."), "Pads");
    EXPECT_EQ(ambient::legalPresetFolderName(" .. "), "");
    EXPECT_EQ(ambient::legalPresetFolderName("nul"), "nul_");
    // Dots may stay in a file stem because the extension follows them; at the end of a folder name
    // they are dropped.
    EXPECT_EQ(ambient::legalPresetFileStem("..."), "...");
}

} // namespace
