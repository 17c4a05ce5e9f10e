// Points HOME (and with it the documents folder) at a fresh temporary folder for as long as the
// object lives, so tests write presets into real files without touching the user's.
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

private:
    juce::File home;
    juce::String previousHome;

    JUCE_DECLARE_NON_COPYABLE(TemporaryHome)
};

} // namespace test
