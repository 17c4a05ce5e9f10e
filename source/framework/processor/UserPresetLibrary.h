// The user preset library: "*.twpreset" files under the documents folder, in "Tarnwell",
// "Presets" and the product's folder, with one level of sub-folders as categories; and the
// combined list that previous/next walk (factory programs first, then user presets).
// Message thread: the preset bar drives all of it. Nothing is cached.
#pragma once

#include "BaseProcessor.h"

#include <atomic>

namespace ambient
{

struct UserPresetInfo
{
    juce::String name;
    juce::String category; // the folder that holds the file, or "User" for the preset folder itself
    juce::File file;
};

struct PresetEntry
{
    juce::String name;
    int programIndex = -1; // factory program, or -1 for a user preset
    juce::File file;       // empty for factory programs
};

class UserPresetLibrary
{
public:
    static constexpr const char* fileExtension = ".twpreset";
    static constexpr const char* defaultCategory = "User";
    // The scan's bounds: folders this deep below the preset folder (the folder itself is 1), and
    // this many entries (files and folders) in all.
    static constexpr int maxScanDepth = 16;
    static constexpr int maxScanEntries = 200000;

    explicit UserPresetLibrary(BaseProcessor& processor);

    juce::File getUserPresetFolder() const;
    // Every "*.twpreset" file below the preset folder, sorted, within the scan's bounds and through
    // no link (a link out of the folder reaches the whole file system; one within it leads to
    // presets found anyway). Any thread (PresetScanner runs it off the message thread); it stops
    // early, with what it found so far, once `cancelled` is set.
    std::vector<UserPresetInfo> scanUserPresets(const std::atomic<bool>* cancelled = nullptr) const;
    std::vector<PresetEntry> buildPresetList() const;
    // The combined list with the user presets of a scan made before.
    std::vector<PresetEntry> buildPresetList(const std::vector<UserPresetInfo>& scanned) const;
    // A preset file's category: the folder that holds it, or "User" for the preset folder itself.
    static juce::String categoryOf(const juce::File& file, const juce::File& presetFolder);

    // False when a user preset's file could not be read (nothing changed).
    bool loadPresetEntry(const PresetEntry& entry);

    // Loads the entry `delta` places from the current one (wrapping), found by its position in
    // the list, not by its name alone. Entries whose files cannot be read are passed over and
    // named in the result.
    struct StepResult
    {
        bool loaded = false;
        juce::StringArray skipped;
    };
    StepResult stepPreset(int delta);
    StepResult stepPreset(int delta, const std::vector<PresetEntry>& entries);
    // Where the current sound stands in a list: its user preset file, else its program, else
    // the first entry of its name; 0 when nothing matches.
    int positionOfCurrent(const std::vector<PresetEntry>& entries) const;

    // Writes the current sound as `name` in `category` ("User" or empty: the preset folder
    // itself) and makes it the current preset name. The file always lands inside the preset
    // folder, whatever the two texts hold. False, with nothing changed, for an empty name or a
    // file that cannot be written.
    bool save(const juce::String& name, const juce::String& category);

    // The file `save` writes for these texts.
    juce::File fileFor(const juce::String& name, const juce::String& category) const;

    // The folder a category's presets are saved in.
    juce::File folderForCategory(const juce::String& category) const;

    // `done` (message thread) says whether a file browser showed it.
    void openPresetFolder(std::function<void(bool shown)> done = {}) const;

private:
    BaseProcessor& processor;
};

// The name of a preset file: its file name without the extension (a leading dot starts none).
juce::String presetNameOf(const juce::File& file);

} // namespace ambient
