#include "TemporaryHome.h"

#include <cstdlib>

namespace test
{

TemporaryHome::TemporaryHome()
    : home(juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("velorin-home", ""))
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
