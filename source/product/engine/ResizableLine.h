// A float ring prepared for its longest length and wrapped at the length the settings need now,
// so that the memory a line touches follows the size instead of the largest size. Shortened or
// lengthened, a ring keeps its newest samples where reads find them (remapRing). That is enough
// because no delay of the engine grows faster than a sample per sample (the size and pre-delay
// glides are limited to half a sample, the modulation to less): a read never reaches further
// back than the history the ring held when it changed.
//
// Read positions are counted on a ring of a power-of-two `numbering` that never changes, as the
// lines of the engine always were (a position's rounding depends on where it is counted from),
// and mapped to the ring in memory (lanes::ringShift): the samples are the same bits at any
// length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace halcyra
{

// The newest min(oldLength, newLength) samples of a ring of oldLength, written up to writeIndex,
// moved to where a ring of newLength written up to the returned index has them.
int remapRing(float* ring, int oldLength, int newLength, int writeIndex);

// Slot `index` of a ring of `length`, for an index from -length up to twice the length.
inline int slotOf(int index, int length)
{
    return index < 0 ? index + length : index >= length ? index - length : index;
}

// One cache line asked for. An instruction of its own, which the compiler keeps: GCC deletes
// loops of __builtin_prefetch alone as loops that do nothing. (prefetcht0 is also what GCC
// emits for this target when asked to prefetch for writing.)
inline void prefetchLine(const float* p)
{
    __asm__ volatile("prefetcht0 %0" : : "m"(*p));
}

// Asks for the cache lines of `count` slots from `from` on: four lines a step, so that the
// loop's own count stays small.
inline void prefetchSpan(const float* from, int count)
{
    int i = 0;
    for (; i + 48 < count; i += 64)
    {
        prefetchLine(from + i);
        prefetchLine(from + i + 16);
        prefetchLine(from + i + 32);
        prefetchLine(from + i + 48);
    }
    for (; i < count; i += 16)
        prefetchLine(from + i);
}

// Asks the processor to start loading the cache lines of `count` slots of a ring of `length`
// from slot index `from` (from -length up to twice the length) on, before they are read or
// written: one request a cache line (16 floats), in the run up to the ring's end and the run
// after it.
inline void prefetchRing(const float* ring, int length, int from, int count)
{
    const auto start = slotOf(from, length);
    const auto beforeEnd = std::min(count, length - start);
    prefetchSpan(ring + start, beforeEnd);
    prefetchSpan(ring, std::min(count - beforeEnd, length));
}

// The length a ring wraps at, fitted chunk by chunk: lengthened at once to the need with a
// quarter more room, never past the capacity; shortened only once the need has stayed well below
// it for `patience` samples, so that a size Vary moves back and forth moves no memory.
class LengthFit
{
public:
    static constexpr int patience = 65536; // 1.4 s at 48 kHz

    // The length for a need, given the length now, after `samples` more samples.
    int next(int needed, int current, int capacity, int samples);

private:
    int lowFor = 0;
};

class ResizableLine
{
public:
    // `capacity` zeros, wrapped at all of it until fitted, positions counted on a ring of
    // `numbering` (a power of two, at least the capacity); the write indices start again at 0.
    void prepare(int capacity, int numbering);
    // Wraps at a length fitted to `needed` samples of history (keeping the newest), once a
    // chunk of `samples`.
    void fit(int needed, int samples);
    // The newest samples read zero; nothing beyond the length is ever read.
    void clear();

    // `count` (at most the length) samples in.
    void writeBlock(const float* x, int count);
    // Moves on as `count` writes of zeros would, for a line that holds only zeros.
    void skip(int count)
    {
        writeIndex = (writeIndex + count) % used;
        countedIndex = (countedIndex + count) & countedMask;
    }
    // The largest magnitude within the length.
    float peak() const;

    const float* data() const { return buffer.data(); }
    int length() const { return used; }
    int capacity() const { return static_cast<int>(buffer.size()); }
    int getWriteIndex() const { return writeIndex; }
    // The write index on the numbering's ring, and its mask.
    int getCountedIndex() const { return countedIndex; }
    int getCountedMask() const { return countedMask; }

private:
    std::vector<float> buffer;
    int used = 0;
    int writeIndex = 0;
    int countedIndex = 0, countedMask = 0;
    LengthFit fitting;
};

} // namespace halcyra
