// velorin-render on a disk that takes no more: every file it writes (the render, the state, the
// analysis) fails with exit 1 and a message, and the file that stood there before stays as it
// was; before, a state written so replaced the old one with an empty file and exited 0. A file
// size limit (ulimit -f, its signal ignored) makes every write past it fail, as a full disk does.
#include "support/HostFixture.h"

namespace
{

struct Output
{
    const char* what;
    juce::StringArray args; // the file's path follows
};

TEST(RenderToolFullDisk, AFailedWriteSaysSoAndKeepsTheOldFile)
{
    const Output outputs[] = {
        { "state", { "--state-out" } },
        { "render", { "--signal", "noise", "--length", "0.5", "--tail", "0", "--output" } },
        { "analysis", { "--signal", "impulse", "--tail", "1", "--analyze", "--json" } },
    };
    const juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    for (const auto& output : outputs)
    {
        SCOPED_TRACE(output.what);
        const auto file = folder.getFile().getChildFile(juce::String(output.what) + ".old");
        const juce::String before = "what was there before";
        ASSERT_TRUE(file.replaceWithText(before));

        auto command = juce::String("trap '' XFSZ; ulimit -f 1; exec ") + test::renderTool().getFullPathName().quoted() + " --plugin "
                       + test::builtBundle().getFullPathName().quoted();
        for (const auto& arg : output.args)
            command << " " << arg;
        command << " " << file.getFullPathName().quoted();
        juce::ChildProcess process;
        ASSERT_TRUE(process.start(juce::StringArray { "/bin/sh", "-c", command }));
        const auto printed = process.readAllProcessOutput();
        ASSERT_TRUE(process.waitForProcessToFinish(60000));
        EXPECT_EQ(process.getExitCode(), 1u) << printed;
        EXPECT_TRUE(printed.contains("cannot write")) << printed;
        EXPECT_EQ(file.loadFileAsString(), before);
        EXPECT_EQ(folder.getFile().getNumberOfChildFiles(juce::File::findFiles), 1) << "a temporary file was left behind";
        file.deleteFile();
    }
}

} // namespace
