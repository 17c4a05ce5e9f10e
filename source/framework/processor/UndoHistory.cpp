// The linear undo history of whole sounds. Everything here runs on the message thread; calls
// from any other thread record nothing.
#include "BaseProcessor.h"
#include "ThreadRules.h"

namespace ambient
{

namespace
{
bool onMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

BaseProcessor::HistoryEntry BaseProcessor::currentHistoryEntry()
{
    return { makeSnapshot(), getPresetIdentity() };
}

// The sound, and the name and program it was shown as: the header, the save dialog and the next
// host save must not pair a restored sound with the name of the one it replaced.
void BaseProcessor::applyHistoryEntry(const HistoryEntry& entry)
{
    applySnapshot(entry.sound);
    const auto programBefore = getPresetIdentity().program;
    setPresetIdentity(entry.identity);
    if (programBefore != entry.identity.program)
        updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
}

void BaseProcessor::pushUndoSnapshot()
{
    if (!onMessageThread())
        return;

    auto entry = currentHistoryEntry();
    if (!undoHistory.isEmpty() && isSameSound(undoHistory.current().sound, entry.sound))
    {
        // The same sound under a new name (saved as a preset): the entry takes the new name.
        undoHistory.current().identity = entry.identity;
        return;
    }
    undoHistory.record(std::move(entry));
}

void BaseProcessor::startHistory()
{
    threads::expectMessageThread("startHistory");
    if (undoHistory.isEmpty())
        pushUndoSnapshot();
}

void BaseProcessor::performUndoable(const std::function<void()>& change)
{
    pushUndoSnapshot();
    change();
    pushUndoSnapshot();
    sendChangeMessage();
}

void BaseProcessor::undo()
{
    threads::expectMessageThread("undo");
    pushUndoSnapshot(); // an unrecorded knob move enters the history first
    if (undoHistory.canGoBack())
        applyHistoryEntry(undoHistory.back());
    sendChangeMessage();
}

void BaseProcessor::redo()
{
    threads::expectMessageThread("redo");
    if (undoHistory.canGoForward())
        applyHistoryEntry(undoHistory.forward());
    sendChangeMessage();
}

bool BaseProcessor::canUndo()
{
    threads::expectMessageThread("canUndo");
    if (undoHistory.canGoBack())
        return true;
    return undoHistory.position() == 0 && !isSameSound(undoHistory.first().sound, makeSnapshot());
}

bool BaseProcessor::canRedo() const
{
    threads::expectMessageThread("canRedo");
    return undoHistory.canGoForward();
}

void BaseProcessor::resetHistoryAfterRestore()
{
    undoHistory.clear();
    pushUndoSnapshot();
    sendChangeMessage();
}

} // namespace ambient
