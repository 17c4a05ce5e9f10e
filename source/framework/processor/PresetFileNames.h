// File and folder names made from what a user types into the save dialog. The names are the same
// on every system, so a preset library can move between Linux and Windows: everything Windows
// forbids is left out, whatever system the preset is saved on.
#pragma once

#include <juce_core/juce_core.h>

namespace ambient
{

// The characters no file name may hold on Windows (and "/" anywhere).
inline constexpr const char* forbiddenInFileNames = "\"*:<>?\\/|";

// `text` without the characters file names cannot hold (those above, and control characters),
// at most 128 characters long, with a "_" after a stem that Windows reserves for a device ("CON", "nul",
// "COM1", ...; the stem is the text before the first dot), so "CON" never names the console.
juce::String legalPresetFileStem(const juce::String& text);

// The same for a folder name, which also loses trailing dots and spaces (Windows drops them, so
// "Pads." and "Pads" would be one folder there). Empty when nothing usable is left, "." and ".."
// included.
juce::String legalPresetFolderName(const juce::String& text);

} // namespace ambient
