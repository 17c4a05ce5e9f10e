// The linear undo history of whole sounds. Everything here runs on the message thread; an entry
// made from any other thread says so and records nothing (the history is not shared).
#include "SoundSession.h"
#include "BaseProcessor.h"
#include "ThreadRules.h"

namespace ambient
{

SoundSession::HistoryEntry SoundSession::currentHistoryEntry()
{
    return { makeSnapshot(), getPresetIdentity(), getCompare() };
}

// The sound, the name and program it was shown as and the A/B slots of that moment: the header,
// the save dialog and the next host save must not pair a restored sound with the name of the one
// it replaced. Where the mix lock kept the mix, the entry takes the mix as it stays, so that the
// next step does not count it as an edit of its own (and drop the steps ahead).
void SoundSession::applyHistoryEntry(const HistoryEntry& entry, bool keepLocked)
{
    applySound(entry.sound, keepLocked);
    showIdentity(entry.identity);
    setCompare(entry.compare);
    if (keepLocked)
        undoHistory.current().sound = makeSnapshot();
}

void SoundSession::pushUndoSnapshot()
{
    threads::expectMessageThread("pushUndoSnapshot");
    recordCurrentSound();
}

// Off the message thread (where only a misuse enters) nothing is recorded: the history is not
// shared between threads.
void SoundSession::recordCurrentSound(bool byWholeSoundEdit)
{
    if (!threads::isMessageThread())
        return;

    auto entry = currentHistoryEntry();
    entry.wholeSound = byWholeSoundEdit;
    if (!undoHistory.isEmpty() && isSameSound(undoHistory.current().sound, entry.sound)
        && undoHistory.current().compare == entry.compare)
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
    recordCurrentSound(true);
    processor.sendChangeMessage();
}

void SoundSession::undo()
{
    threads::expectMessageThread("undo");
    recordCurrentSound(); // an unrecorded knob move enters the history first
    if (undoHistory.canGoBack())
    {
        const auto undoingWholeSoundEdit = undoHistory.current().wholeSound;
        applyHistoryEntry(undoHistory.back(), undoingWholeSoundEdit && isMixLocked());
    }
    processor.sendChangeMessage();
}

void SoundSession::redo()
{
    threads::expectMessageThread("redo");
    if (undoHistory.canGoForward())
    {
        const auto& entry = undoHistory.forward();
        applyHistoryEntry(entry, entry.wholeSound && isMixLocked());
    }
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
