// Loading a user preset file into the processor: one undoable edit.
#include "SoundSession.h"
#include "ThreadRules.h"
#include "PresetDocument.h"
#include "UserPresetLibrary.h"

namespace ambient
{

bool SoundSession::loadUserPreset(const juce::File& file)
{
    threads::expectMessageThread("loadUserPreset");
    const auto xml = readPresetDocument(file);
    if (xml == nullptr)
        return false;

    const auto snapshot = juce::ValueTree::fromXml(*xml);
    performUndoable([this, &snapshot, &file] {
        applySound(snapshot, isMixLocked());
        identifyAsPreset(presetNameOf(file), file);
    });
    return true;
}

} // namespace ambient
