// Writing velorin-render's files whole or not at all: a render, a state or an analysis written to
// a full disk must not leave an empty or cut-off file where an older one stood, nor pass as
// written.
#pragma once

#include <juce_core/juce_core.h>

namespace velorin_render
{

// Writes the bytes into a temporary file beside `target`, checks every write and the flush, then
// moves it over the target. False, with the target as it was, when any step fails.
bool writeWhole(const juce::File& target, const void* data, size_t size);
bool writeWhole(const juce::File& target, const juce::MemoryBlock& bytes);

} // namespace velorin_render
