/*
 * Puts together the render tool's command line, runs it and returns its exit code with all it
 * printed; an exit code of -1 also stands for a tool that could not be started.
 */
#include "RenderToolRun.h"

#include "HostFixture.h"

namespace test
{

ToolRun runRenderTool(juce::StringArray args, const juce::File& bundle)
{
    // Each insert goes to the front, so they run backwards: the result is tool, "--plugin", bundle
    // path, then the caller's arguments.
    args.insert(0, (bundle == juce::File() ? builtBundle() : bundle).getFullPathName());
    args.insert(0, "--plugin");
    args.insert(0, renderTool().getFullPathName());

    juce::ChildProcess process;
    if (!process.start(args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return { -1, "could not start " + args[0] };

    // Output is drained before the wait, because a child blocked on a full pipe would never
    // finish.
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(120000);
    return { static_cast<int>(process.getExitCode()), output };
}

} // namespace test
