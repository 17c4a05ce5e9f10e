/*
 * Collects the image sources from manual pages by plain text search, then checks each against the
 * files in the folder.
 */
#include "ManualPages.h"

namespace test
{

juce::StringArray picturesShownBy(const juce::File& page)
{
    juce::StringArray pictures;
    const auto html = page.loadFileAsString();
    // Searching from at + 1 steps past the tag just handled; from at itself the same one would be
    // found forever.
    for (int at = html.indexOf("<img"); at >= 0; at = html.indexOf(at + 1, "<img"))
        pictures.add(html.substring(at).fromFirstOccurrenceOf("src=\"", false, false).upToFirstOccurrenceOf("\"", false, false));
    return pictures;
}

juce::StringArray missingPictures(const juce::File& folder)
{
    juce::StringArray missing;
    for (const auto& page : folder.findChildFiles(juce::File::findFiles, false, "*.html"))
        for (const auto& picture : picturesShownBy(page))
            if (picture.isEmpty() || !folder.getChildFile(picture).existsAsFile())
                missing.add(page.getFileName() + ": " + picture);
    return missing;
}

} // namespace test
