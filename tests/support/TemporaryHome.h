// A documents folder of the test's own for as long as the object lives, so tests write presets
// into real files without touching the user's. Linux: HOME points at a fresh temporary folder.
// Windows: the documents folder of the test run's own wine prefix (see TemporaryHome.cpp).
#pragma once

#include <juce_core/juce_core.h>

namespace test
{

class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const juce::File& folder() const { return home; }

    // False when the documents folder already held presets: a test must not write there.
    bool isIsolated() const { return owned; }

private:
    juce::File home;
    juce::String previousHome;
    bool owned = false;

    JUCE_DECLARE_NON_COPYABLE(TemporaryHome)
};

} // namespace test
