#include "TemporaryHome.h"

#if JUCE_WINDOWS

namespace test
{

// Windows takes the documents folder from the shell, not from an environment variable. The test
// command runs the Windows tests in a wine prefix of their own, whose documents folder holds no
// presets; the presets folder is only ever removed by the object that created it, so a run on a
// real Windows account never touches the user's presets.
TemporaryHome::TemporaryHome()
    : home(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory))
{
    owned = !home.getChildFile("Tarnwell").exists();
}

TemporaryHome::~TemporaryHome()
{
    if (owned)
        home.getChildFile("Tarnwell").deleteRecursively();
}

} // namespace test

#else

#include <cstdlib>
#include <unistd.h>

namespace test
{

TemporaryHome::TemporaryHome()
    // Named after the process: test processes running side by side must not share it.
    : home(juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getNonexistentChildFile("velorin-home-" + juce::String(getpid()), ""))
    , previousHome(juce::SystemStats::getEnvironmentVariable("HOME", {}))
{
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    owned = true;
}

TemporaryHome::~TemporaryHome()
{
    setenv("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

} // namespace test

#endif
