// The linear undo history of whole sounds. Everything here runs on the message thread; calls
// from any other thread record nothing.
#include "BaseProcessor.h"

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

void BaseProcessor::pushUndoSnapshot()
{
    if (!onMessageThread())
        return;

    auto snapshot = makeSnapshot();
    if (historyPosition >= 0 && isSameSound(undoHistory[static_cast<size_t>(historyPosition)], snapshot))
        return;

    undoHistory.resize(static_cast<size_t>(historyPosition + 1)); // drops the redo tail
    undoHistory.push_back(std::move(snapshot));
    if (undoHistory.size() > static_cast<size_t>(maxUndoEntries))
        undoHistory.erase(undoHistory.begin());

    historyPosition = static_cast<int>(undoHistory.size()) - 1;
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
    pushUndoSnapshot(); // an unrecorded knob move enters the history first
    if (historyPosition > 0)
    {
        --historyPosition;
        applySnapshot(undoHistory[static_cast<size_t>(historyPosition)]);
    }
    sendChangeMessage();
}

void BaseProcessor::redo()
{
    if (canRedo())
    {
        ++historyPosition;
        applySnapshot(undoHistory[static_cast<size_t>(historyPosition)]);
    }
    sendChangeMessage();
}

bool BaseProcessor::canUndo()
{
    if (historyPosition > 0)
        return true;
    return historyPosition == 0 && !isSameSound(undoHistory.front(), makeSnapshot());
}

bool BaseProcessor::canRedo() const
{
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
