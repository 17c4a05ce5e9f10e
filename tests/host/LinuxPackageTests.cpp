// The Debian package (tools/build-linux-packages.sh) where it installs: into a root of its own
// with dpkg's database of its own, as a user's system would hold it. The plug-ins are found where
// hosts look, the manual shows all its pictures, the installed velorin-render renders through the
// installed VST3 the build tree's samples, the desktop entry, metainfo and man pages pass Debian's
// checkers, lintian finds nothing, and removing the package leaves nothing behind.
#include "support/HostFixture.h"
#include "support/ManualPages.h"
#include "support/RenderToolRun.h"

namespace
{

const juce::String package = "quillfern-velorin";

class LinuxPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(deb.existsAsFile()) << deb.getFullPathName() << " is missing: tools/build-linux-packages.sh makes it";
        for (const auto* folder : { "info", "updates", "triggers" })
            ASSERT_TRUE(admin().getChildFile(folder).createDirectory());
        ASSERT_TRUE(admin().getChildFile("status").create());
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::File admin() const { return root.getChildFile("var/lib/dpkg"); }

    // dpkg on the root of its own; the package's dependencies are this machine's, not the root's.
    test::ToolRun dpkg(const juce::StringArray& arguments) const
    {
        juce::StringArray command { "dpkg", "--root=" + root.getFullPathName(), "--log=/dev/null", "--force-depends" };
        command.addArray(arguments);
        return test::runProgram(command, 60000);
    }

    const juce::File deb { VELORIN_TEST_DEB };
    const juce::File root { juce::File::createTempFile("deb-root") };
};

TEST_F(LinuxPackage, InstallsWorksWhereItIsInstalledAndRemovesCleanly)
{
    const auto installed = dpkg({ "--install", deb.getFullPathName() });
    ASSERT_EQ(installed.exitCode, 0) << installed.output;

    const auto usr = root.getChildFile("usr");
    const auto vst3 = usr.getChildFile("lib/vst3/Quillfern Velorin.vst3");
    const auto lv2 = usr.getChildFile("lib/lv2/Quillfern Velorin.lv2");
    for (const auto& file : { vst3.getChildFile("Contents/x86_64-linux/Quillfern Velorin.so"), lv2.getChildFile("manifest.ttl"),
                              usr.getChildFile("bin/quillfern-velorin"), usr.getChildFile("bin/velorin-render"),
                              usr.getChildFile("share/icons/hicolor/256x256/apps/audio.quillfern.Velorin.png"),
                              usr.getChildFile("share/doc/quillfern-velorin/copyright"),
                              usr.getChildFile("share/doc/quillfern-velorin/fonts/OFL-Sora.txt") })
        EXPECT_TRUE(file.existsAsFile()) << file.getFullPathName();

    // The manual, with every picture its pages show.
    const auto manual = usr.getChildFile("share/doc/quillfern-velorin/manual");
    EXPECT_TRUE(manual.getChildFile("index.html").existsAsFile()) << manual.getFullPathName();
    EXPECT_GE(manual.findChildFiles(juce::File::findFiles, false, "*.html").size(), 10);
    EXPECT_EQ(test::missingPictures(manual), juce::StringArray());

    // lilv finds the LV2 where it is installed.
    const auto listed = test::runProgram({ "env", "LV2_PATH=" + usr.getChildFile("lib/lv2").getFullPathName(), "lv2ls" }, 30000);
    EXPECT_TRUE(listed.output.contains("https://quillfern.audio/plugins/velorin")) << listed.output;

    // The installed renderer through the installed VST3, against the build tree's.
    const auto fromPackage = root.getChildFile("package.wav"), fromTree = root.getChildFile("tree.wav");
    const juce::StringArray settings { "--program", "Deep Overcast", "--set", "decay=12", "--signal", "noise", "--length", "0.3", "--tail", "1" };
    auto packaged = juce::StringArray { usr.getChildFile("bin/velorin-render").getFullPathName(), "--plugin", vst3.getFullPathName() };
    packaged.addArray(settings);
    packaged.addArray({ "--output", fromPackage.getFullPathName() });
    const auto packagedRun = test::runProgram(packaged);
    ASSERT_EQ(packagedRun.exitCode, 0) << packagedRun.output;
    auto tree = settings;
    tree.addArray({ "--output", fromTree.getFullPathName() });
    const auto treeRun = test::runRenderTool(tree);
    ASSERT_EQ(treeRun.exitCode, 0) << treeRun.output;
    const auto a = test::readWav(fromPackage), b = test::readWav(fromTree);
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    ASSERT_GT(b.getMagnitude(0, b.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << "channel " << c << ", sample " << i;

    // Debian's checkers.
    const auto desktop = test::runProgram({ "desktop-file-validate",
                                            usr.getChildFile("share/applications/audio.quillfern.Velorin.desktop").getFullPathName() });
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    EXPECT_TRUE(desktop.output.trim().isEmpty()) << desktop.output;
    const auto metainfo = test::runProgram({ "appstreamcli", "validate", "--no-net",
                                             usr.getChildFile("share/metainfo/audio.quillfern.Velorin.metainfo.xml").getFullPathName() });
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output;
    for (const auto* page : { "velorin-render", "quillfern-velorin" })
    {
        const auto man = test::runProgram({ "env", "MANWIDTH=80", "man", "--warnings", "-l",
                                            usr.getChildFile("share/man/man1/" + juce::String(page) + ".1.gz").getFullPathName() });
        EXPECT_EQ(man.exitCode, 0) << man.output;
        EXPECT_TRUE(man.output.contains("NAME")) << man.output;
        EXPECT_FALSE(man.output.containsIgnoreCase("warning")) << man.output;
    }
    const auto lintian = test::runProgram({ "lintian", "--profile", "debian", deb.getFullPathName() }, 300000);
    EXPECT_EQ(lintian.exitCode, 0) << lintian.output;
    for (const auto& line : juce::StringArray::fromLines(lintian.output))
        EXPECT_FALSE(line.startsWith("E:") || line.startsWith("W:") || line.startsWith("I:")) << line;

    // Removed and purged: nothing of it is left outside dpkg's own database.
    const auto removed = dpkg({ "--purge", package });
    ASSERT_EQ(removed.exitCode, 0) << removed.output;
    juce::Array<juce::File> left;
    for (const auto& entry : juce::RangedDirectoryIterator(root, true, "*", juce::File::findFilesAndDirectories))
        if (!entry.getFile().isAChildOf(root.getChildFile("var")) && entry.getFile() != root.getChildFile("var")
            && entry.getFile() != fromPackage && entry.getFile() != fromTree)
            left.add(entry.getFile());
    EXPECT_TRUE(left.isEmpty()) << left.getFirst().getFullPathName();
}

} // namespace
