// What every fuzz target shares: JUCE running with the fuzzer's thread as the message thread, the
// invariants a hostile document must never break, and the seeds the targets start from.
#pragma once

#include "product/Halcyra.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

namespace fuzz
{

// Starts JUCE once per process; the calling thread becomes the message thread.
void startJuce();

// Delivers what the processor posted to the message thread (the restore's history step).
void pumpMessages();

// Stops the run with a message the fuzzer records as a crash.
[[noreturn]] void fail(const char* what);

// The same, showing the two states that should have been equal.
[[noreturn]] void failWithStates(const char* what, const juce::MemoryBlock& expected, const juce::MemoryBlock& actual);

// Every parameter's value and effective value is a number inside its range, and so is every
// Vary range.
void requireSaneValues(halcyra::Halcyra& processor);

// What the processor saves now restores into `mirror` and saves again to the same bytes.
void requireStableSave(halcyra::Halcyra& processor, halcyra::Halcyra& mirror);

juce::MemoryBlock save(juce::AudioProcessor& processor);

// The state block a VST3 host receives from the plug-in: the processor's document followed by
// the client's private-data trailer.
juce::MemoryBlock withClientTrailer(const juce::MemoryBlock& document);

// Writes the seeds of every target into `folder` (one sub-folder per target) when the
// environment asks for it ("VELORIN_WRITE_SEEDS"), then exits.
void writeSeedsIfAsked();

} // namespace fuzz
