// The user manual as the package commands build it (tools/build-manual.sh): every page of
// docs/manual becomes an HTML page (and all of them one PDF), and every picture the pages show is drawn by this build of
// the editor and the render tool; a picture nobody draws stops the build.
#include "support/ManualPages.h"
#include "support/RenderToolRun.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{

const juce::File sourceRoot { VELORIN_SOURCE_DIR };

struct TemporaryFolder
{
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }
    const juce::File folder { juce::File::createTempFile("manual") };
};

TEST(UserManual, EveryPictureItShowsIsDrawnByThisBuild)
{
    TemporaryFolder temporary;
    const auto output = temporary.folder.getChildFile("manual");
    const auto built = test::runProgram({ "env", juce::String("VELORIN_MANUAL_PICTURES=") + VELORIN_MANUAL_PICTURES,
                                          juce::String("VELORIN_RENDER_TOOL=") + VELORIN_TEST_RENDER_TOOL,
                                          juce::String("VELORIN_VST3=") + VELORIN_TEST_BUNDLE,
                                          sourceRoot.getChildFile("tools/build-manual.sh").getFullPathName(),
                                          output.getFullPathName() },
                                        300000);
    ASSERT_EQ(built.exitCode, 0) << built.output;

    // A page per chapter, and the contents page.
    const auto chapters = sourceRoot.getChildFile("docs/manual").findChildFiles(juce::File::findFiles, false, "*.md");
    ASSERT_GE(chapters.size(), 10);
    for (const auto& chapter : chapters)
        EXPECT_TRUE(output.getChildFile(chapter.getFileNameWithoutExtension() + ".html").existsAsFile()) << chapter.getFileName();
    ASSERT_TRUE(output.getChildFile("index.html").existsAsFile());
    EXPECT_TRUE(output.getChildFile("index.html").loadFileAsString().contains("href=\"manual.pdf\""));

    // The same manual as one document to print.
    juce::MemoryBlock pdf;
    ASSERT_TRUE(output.getChildFile("manual.pdf").loadFileAsData(pdf));
    EXPECT_TRUE(pdf.toString().startsWith("%PDF-"));
    EXPECT_GT(pdf.getSize(), 200000u); // the pictures are in it

    EXPECT_EQ(test::missingPictures(output), juce::StringArray());
    const auto pictures = output.getChildFile("pictures").findChildFiles(juce::File::findFiles, false, "*.png");
    EXPECT_GE(pictures.size(), 16);
    for (const auto& picture : pictures)
    {
        const auto image = juce::ImageFileFormat::loadFrom(picture);
        EXPECT_TRUE(image.isValid()) << picture.getFileName();
        EXPECT_GT(image.getWidth(), 300) << picture.getFileName();
    }
    // The editor is drawn as it is now: at the pictures' scale of 1.5, with the program it shows.
    const auto editor = juce::ImageFileFormat::loadFrom(output.getChildFile("pictures/editor.png"));
    EXPECT_EQ(editor.getWidth(), 1308);
    EXPECT_EQ(editor.getHeight(), 504);
}

TEST(UserManual, APictureNobodyDrawsOrALinkToNothingStopsTheBuild)
{
    TemporaryFolder temporary;
    const auto source = temporary.folder.getChildFile("source");
    ASSERT_TRUE(sourceRoot.getChildFile("docs/manual").copyDirectoryTo(source));
    const auto chapter = source.getChildFile("06-freeze.md");
    ASSERT_TRUE(chapter.appendText("\n![Gone](pictures/not-drawn.png)\n\nSee [nothing](99-nothing.md) and "
                                   "[no heading](07-presets.md#no-such-heading).\n"));
    const auto pictures = temporary.folder.getChildFile("pictures");
    ASSERT_TRUE(pictures.createDirectory());
    const auto output = temporary.folder.getChildFile("manual");

    const auto built = test::runProgram({ "/usr/bin/python3", sourceRoot.getChildFile("tools/manual/build-manual.py").getFullPathName(),
                                          "--source", source.getFullPathName(), "--pictures", pictures.getFullPathName(),
                                          "--output", output.getFullPathName(), "--version", "1.0.0" });
    EXPECT_NE(built.exitCode, 0);
    EXPECT_TRUE(built.output.contains("06-freeze.md: the picture pictures/not-drawn.png is missing")) << built.output;
    EXPECT_TRUE(built.output.contains("a link to 99-nothing.md, which is no chapter")) << built.output;
    EXPECT_TRUE(built.output.contains("a link to 07-presets.md#no-such-heading, which is no heading there")) << built.output;
    EXPECT_FALSE(output.exists());
}

} // namespace
