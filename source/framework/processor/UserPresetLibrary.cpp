#include "UserPresetLibrary.h"

#include "FolderBrowser.h"
#include "PresetFileNames.h"

#include <algorithm>

namespace ambient
{

// Cuts at the last dot, so "Warm.Pad.twpreset" gives "Warm.Pad". A dot at position 0, or none at
// all (-1), keeps the whole file name, so the result is not cut down to nothing.
juce::String presetNameOf(const juce::File& file)
{
    const auto fileName = file.getFileName();
    const auto dot = fileName.lastIndexOfChar('.');
    return dot > 0 ? fileName.substring(0, dot) : fileName;
}

UserPresetLibrary::UserPresetLibrary(BaseProcessor& processorToUse)
    : processor(processorToUse)
{
}

// Builds the path without creating anything on disk; `save` and `openPresetFolder` make the folder
// when they need it.
juce::File UserPresetLibrary::getUserPresetFolder() const
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
        .getChildFile("Tarnwell")
        .getChildFile("Presets")
        .getChildFile(processor.getProductKey());
}

namespace
{
// The files of a walk below the preset folder. No link is followed, to a file or a folder: one
// that leads out of the folder can reach the whole file system (a link to "/" kept the scan going
// for over twenty minutes), and one that stays inside leads to presets the walk finds anyway, so
// that a preset would be listed twice; a dangling link is nothing. The walk stops at
// maxScanDepth folders deep and after maxScanEntries entries.
void walk(const juce::File& directory, int depth, const juce::String& pattern, std::vector<juce::File>& found, int& entries,
          const std::atomic<bool>* cancelled)
{
    for (const auto& entry : juce::RangedDirectoryIterator(directory, false, "*", juce::File::findFilesAndDirectories))
    {
        if (++entries > UserPresetLibrary::maxScanEntries || (cancelled != nullptr && cancelled->load()))
            return;
        const auto& file = entry.getFile();
        if (file.isSymbolicLink())
            continue;
        if (entry.isDirectory())
        {
            if (depth < UserPresetLibrary::maxScanDepth)
                walk(file, depth + 1, pattern, found, entries, cancelled);
        }
        else if (file.getFileName().matchesWildcard(pattern, !juce::File::areFileNamesCaseSensitive()))
        {
            found.push_back(file);
        }
    }
}
} // namespace

juce::String UserPresetLibrary::categoryOf(const juce::File& file, const juce::File& presetFolder)
{
    const auto parent = file.getParentDirectory();
    const auto inFolderItself = parent.getFullPathName().equalsIgnoreCase(presetFolder.getFullPathName());
    return inFolderItself ? juce::String(defaultCategory) : parent.getFileName();
}

std::vector<UserPresetInfo> UserPresetLibrary::scanUserPresets(const std::atomic<bool>* cancelled) const
{
    const auto folder = getUserPresetFolder();
    std::vector<juce::File> files;
    int entries = 0;
    if (folder.isDirectory())
        walk(folder, 1, juce::String("*") + fileExtension, files, entries, cancelled);

    std::vector<UserPresetInfo> presets;
    presets.reserve(files.size());
    for (const auto& file : files)
        presets.push_back({ presetNameOf(file), categoryOf(file, folder), file });

    // A strict weak ordering: categories naturally and ignoring case ("User" and "user" side by
    // side), then exactly, then names naturally, then exactly, then paths, so no two presets ever
    // compare equal one way and unequal another.
    std::sort(presets.begin(), presets.end(), [](const UserPresetInfo& a, const UserPresetInfo& b) {
        if (const auto c = a.category.compareNatural(b.category); c != 0)
            return c < 0;
        if (const auto c = a.category.compare(b.category); c != 0)
            return c < 0;
        if (const auto c = a.name.compareNatural(b.name); c != 0)
            return c < 0;
        if (const auto c = a.name.compare(b.name); c != 0)
            return c < 0;
        return a.file.getFullPathName().compare(b.file.getFullPathName()) < 0;
    });
    return presets;
}

std::vector<PresetEntry> UserPresetLibrary::buildPresetList() const
{
    return buildPresetList(scanUserPresets());
}

std::vector<PresetEntry> UserPresetLibrary::buildPresetList(const std::vector<UserPresetInfo>& scanned) const
{
    std::vector<PresetEntry> entries;
    entries.reserve(static_cast<size_t>(processor.getNumPrograms()) + scanned.size());
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        entries.push_back({ processor.getProgramName(i), i, {} });
    for (const auto& preset : scanned)
        entries.push_back({ preset.name, -1, preset.file });
    return entries;
}

bool UserPresetLibrary::loadPresetEntry(const PresetEntry& entry)
{
    if (entry.programIndex >= 0)
    {
        processor.setCurrentProgram(entry.programIndex);
        return true;
    }
    return processor.loadUserPreset(entry.file);
}

// Goes from the strictest match to the loosest, because presets in different categories may share
// a name and a file path is the only thing that tells them apart.
int UserPresetLibrary::positionOfCurrent(const std::vector<PresetEntry>& entries) const
{
    const auto name = processor.getPresetName();
    const auto file = processor.getPresetFile();
    const auto program = processor.getCurrentProgram();
    const auto find = [&entries](auto&& matches) {
        const auto found = std::find_if(entries.begin(), entries.end(), matches);
        return found != entries.end() ? static_cast<int>(found - entries.begin()) : -1;
    };

    auto position = -1;
    if (file != juce::File())
        position = find([&file](const PresetEntry& e) {
            return e.programIndex < 0 && e.file.getFullPathName().equalsIgnoreCase(file.getFullPathName());
        });
    // The program number has to agree with the name: after a user preset is loaded, the number may
    // still be that of a factory program.
    if (position < 0)
        position = find([&](const PresetEntry& e) { return e.programIndex == program && e.name == name; });
    if (position < 0)
        position = find([&name](const PresetEntry& e) { return e.name == name; });
    return std::max(position, 0);
}

UserPresetLibrary::StepResult UserPresetLibrary::stepPreset(int delta)
{
    return stepPreset(delta, buildPresetList());
}

UserPresetLibrary::StepResult UserPresetLibrary::stepPreset(int delta, const std::vector<PresetEntry>& entries)
{
    const auto count = static_cast<int>(entries.size());
    const auto position = positionOfCurrent(entries);

    StepResult result;
    for (int step = 1; step < count + 1 && !result.loaded; ++step)
    {
        const auto& entry = entries[static_cast<size_t>(((position + step * delta) % count + count) % count)];
        result.loaded = loadPresetEntry(entry);
        if (!result.loaded)
            result.skipped.add(entry.name);
    }
    return result;
}

juce::File UserPresetLibrary::folderForCategory(const juce::String& category) const
{
    const auto folder = getUserPresetFolder();
    const auto trimmed = category.trim();
    if (trimmed.isEmpty() || trimmed == defaultCategory)
        return folder;

    // A legal name may still have been "." or "..": such a category would leave the preset folder.
    const auto legal = legalPresetFolderName(trimmed);
    if (legal.isEmpty())
        return folder;
    return folder.getChildFile(legal);
}

juce::File UserPresetLibrary::fileFor(const juce::String& name, const juce::String& category) const
{
    return folderForCategory(category).getChildFile(legalPresetFileStem(name.trim()) + fileExtension);
}

bool UserPresetLibrary::save(const juce::String& name, const juce::String& category)
{
    const auto trimmedName = name.trim();
    if (trimmedName.isEmpty())
        return false;

    const auto target = folderForCategory(category);
    const auto file = fileFor(trimmedName, category);
    if (!file.isAChildOf(getUserPresetFolder()))
        return false;

    // A folder that cannot be made or a file that cannot be written changes nothing, and says so.
    const auto xml = processor.makeSnapshot().createXml();
    if (xml == nullptr || !target.createDirectory().wasOk() || !target.isDirectory() || !xml->writeTo(file))
        return false;

    processor.identifyAsPreset(trimmedName, file);
    processor.sendChangeMessage();
    return true;
}

void UserPresetLibrary::openPresetFolder(std::function<void(bool shown)> done) const
{
    const auto folder = getUserPresetFolder();
    folder.createDirectory();
    if (folder.getFullPathName().isNotEmpty() && folder.exists())
        return showFolderInFileBrowser(folder, std::move(done));
    if (done)
        done(false);
}

} // namespace ambient
