#include "TemporaryHome.h"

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
}

TemporaryHome::~TemporaryHome()
{
    setenv("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

} // namespace test
