// The user manual's HTML pages as a reader's browser sees them: the pictures each page shows.
#pragma once

#include <juce_core/juce_core.h>

namespace test
{

// The pictures a page shows (its <img> sources), as paths relative to the page's folder.
juce::StringArray picturesShownBy(const juce::File& page);

// Every picture the pages of `folder` show that is not there, as "page: picture".
juce::StringArray missingPictures(const juce::File& folder);

} // namespace test
