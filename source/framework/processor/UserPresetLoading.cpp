// Loading a user preset file into the processor: one undoable edit.
#include "BaseProcessor.h"
#include "UserPresetLibrary.h"
#include "XmlScreening.h"

namespace ambient
{

bool BaseProcessor::loadUserPreset(const juce::File& file)
{
    const auto text = file.loadFileAsString();
    if (!isPlainDocument(text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;
    const auto xml = juce::XmlDocument::parse(text);
    if (xml == nullptr)
        return false;

    const auto snapshot = juce::ValueTree::fromXml(*xml);
    performUndoable([this, &snapshot, &file] {
        applySnapshot(snapshot);
        setPresetName(presetNameOf(file), file);
    });
    return true;
}

} // namespace ambient
