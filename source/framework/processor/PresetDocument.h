// Reading a user preset file as the plug-in reads it, for the processor and for velorin-render:
// its bytes screened (isPlainDocument) before JUCE makes a string of them, then parsed.
#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

// The file's document, or null when it cannot be read, is not safe to parse or does not parse.
std::unique_ptr<juce::XmlElement> readPresetDocument(const juce::File& file);

} // namespace ambient
