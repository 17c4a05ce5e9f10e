// The thread rules of the framework's entries, checked where an entry is entered. An entry that
// belongs to the message thread (the undo history, Random, presets, snapshots applied) begins with
// expectMessageThread("its name"). Entered on another thread, a debug build stops there at an
// assertion, and a handler a test installs hears of it in any build; the entry then goes on as it
// always has, so a release build behaves as before.
#pragma once

namespace ambient::threads
{

using OffThreadHandler = void (*)(const char* entry);

// Tests only; null removes it. Any thread.
void setOffThreadHandler(OffThreadHandler handler);

void expectMessageThread(const char* entry);

// Any thread: true on the message thread (false while there is none).
bool isMessageThread();

} // namespace ambient::threads
