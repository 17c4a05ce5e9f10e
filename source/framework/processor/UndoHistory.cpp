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
    if (historyPosition >= 0)
    {
        auto& current = undoHistory[static_cast<size_t>(historyPosition)];
        if (isSameSound(current.sound, entry.sound))
        {
            // The same sound under a new name (saved as a preset): the entry takes the new name.
            current.identity = entry.identity;
            return;
        }
    }

    undoHistory.resize(static_cast<size_t>(historyPosition + 1)); // drops the redo tail
    undoHistory.push_back(std::move(entry));
    if (undoHistory.size() > static_cast<size_t>(maxUndoEntries))
        undoHistory.erase(undoHistory.begin());

    historyPosition = static_cast<int>(undoHistory.size()) - 1;
}

void BaseProcessor::startHistory()
{
    threads::expectMessageThread("startHistory");
    if (historyPosition < 0)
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
    if (historyPosition > 0)
    {
        --historyPosition;
        applyHistoryEntry(undoHistory[static_cast<size_t>(historyPosition)]);
    }
    sendChangeMessage();
}

void BaseProcessor::redo()
{
    threads::expectMessageThread("redo");
    if (canRedo())
    {
        ++historyPosition;
        applyHistoryEntry(undoHistory[static_cast<size_t>(historyPosition)]);
    }
    sendChangeMessage();
}

bool BaseProcessor::canUndo()
{
    threads::expectMessageThread("canUndo");
    if (historyPosition > 0)
        return true;
    return historyPosition == 0 && !isSameSound(undoHistory.front().sound, makeSnapshot());
}

bool BaseProcessor::canRedo() const
{
    threads::expectMessageThread("canRedo");
    return historyPosition >= 0 && historyPosition < static_cast<int>(undoHistory.size()) - 1;
}

void BaseProcessor::resetHistoryAfterRestore()
{
    undoHistory.clear();
    historyPosition = -1;
    pushUndoSnapshot();
    sendChangeMessage();
}

} // namespace ambient
