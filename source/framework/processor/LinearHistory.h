// A linear undo history: entries oldest first, at most a fixed number, and the position of the
// entry that matches the present. Recording after stepping back drops what lay ahead; the oldest
// entry goes when the history is full. Knows nothing of what an entry holds. Message thread (the
// processor's undo history is its one user).
#pragma once

#include <cstddef>
#include <vector>

namespace ambient
{

template <typename Entry>
class LinearHistory
{
public:
    explicit LinearHistory(int capacity) : limit(static_cast<size_t>(capacity)) {}

    int size() const { return static_cast<int>(entries.size()); }
    int position() const { return at; } // -1: empty
    bool isEmpty() const { return at < 0; }
    bool canGoBack() const { return at > 0; }
    bool canGoForward() const { return at >= 0 && at < size() - 1; }

    // The entry of the present, and the first one; the history must not be empty.
    Entry& current() { return entries[static_cast<size_t>(at)]; }
    const Entry& first() const { return entries.front(); }

    // `entry` becomes the present, after the current one.
    void record(Entry entry)
    {
        entries.resize(static_cast<size_t>(at + 1)); // what lay ahead is dropped
        entries.push_back(std::move(entry));
        if (entries.size() > limit)
            entries.erase(entries.begin());
        at = size() - 1;
    }

    // One step back or forward: the entry now present; the step must be possible.
    const Entry& back() { return entries[static_cast<size_t>(--at)]; }
    const Entry& forward() { return entries[static_cast<size_t>(++at)]; }

    void clear()
    {
        entries.clear();
        at = -1;
    }

private:
    std::vector<Entry> entries;
    int at = -1;
    size_t limit;
};

} // namespace ambient
