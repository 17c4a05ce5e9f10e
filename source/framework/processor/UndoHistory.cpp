// The linear undo history of whole sounds. Everything here runs on the message thread; an entry
// made from any other thread says so and records nothing (the history is not shared).
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "ThreadRules.h"

namespace ambient
{

SoundSession::HistoryEntry SoundSession::currentHistoryEntry()
{
    return { makeSnapshot(), getPresetIdentity() };
}

// The sound, and the name and program it was shown as: the header, the save dialog and the next
// host save must not pair a restored sound with the name of the one it replaced.
void SoundSession::applyHistoryEntry(const HistoryEntry& entry)
{
    applySnapshot(entry.sound);
    const auto programBefore = getShownProgram();
    setPresetIdentity(entry.identity);
    if (programBefore != entry.identity.program)
        processor.updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
}

void SoundSession::pushUndoSnapshot()
{
    threads::expectMessageThread("pushUndoSnapshot");
    recordCurrentSound();
}

// Off the message thread (where only a misuse enters) nothing is recorded: the history is not
// shared between threads.
void SoundSession::recordCurrentSound()
{
    if (!threads::isMessageThread())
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

void SoundSession::startHistory()
{
    threads::expectMessageThread("startHistory");
    if (undoHistory.isEmpty())
        recordCurrentSound();
}

void SoundSession::performUndoable(const std::function<void()>& change)
{
    threads::expectMessageThread("performUndoable");
    recordCurrentSound();
    change();
    recordCurrentSound();
    processor.sendChangeMessage();
}

void SoundSession::undo()
{
    threads::expectMessageThread("undo");
    recordCurrentSound(); // an unrecorded knob move enters the history first
    if (undoHistory.canGoBack())
        applyHistoryEntry(undoHistory.back());
    processor.sendChangeMessage();
}

void SoundSession::redo()
{
    threads::expectMessageThread("redo");
    if (undoHistory.canGoForward())
        applyHistoryEntry(undoHistory.forward());
    processor.sendChangeMessage();
}

bool SoundSession::canUndo()
{
    threads::expectMessageThread("canUndo");
    if (undoHistory.canGoBack())
        return true;
    return undoHistory.position() == 0 && !isSameSound(undoHistory.first().sound, makeSnapshot());
}

bool SoundSession::canRedo() const
{
    threads::expectMessageThread("canRedo");
    return undoHistory.canGoForward();
}

void SoundSession::resetHistoryLater()
{
    deferredCalls.post([this] { resetHistory(); });
}

void SoundSession::resetHistory()
{
    undoHistory.clear();
    recordCurrentSound();
    processor.sendChangeMessage();
}

} // namespace ambient
