// The VST3 client appends a private-data trailer to the processor's state (the host-side bypass,
// for processors without a bypass parameter of their own): an 8-byte zero marker, the private
// data, its size as a little-endian 64-bit number and the identifier "JUCEPrivateData". This
// splits a state block as the client reads it back, trusting nothing: a trailer whose size field
// claims more than the block holds, or that does not point just past the zero marker, is no
// trailer, and the whole block goes to the processor, whose
// own framing says how much of it is the document. Used by our copy of the VST3 client and by the
// state fuzzer; any thread.
#pragma once

#include <cstddef>

namespace ambient
{

struct Vst3StateParts
{
    int documentSize = 0;                // bytes from the start of the block for the processor
    const char* privateData = nullptr;   // the client's private data, or null when there is none
    int privateSize = 0;
};

Vst3StateParts splitVst3State(const void* data, int size);

// The bypass flag from the client's private data (a JUCE ValueTree of type "JUCEPrivateData" in
// binary form holding the property "Bypass"), false when it is absent or the data is malformed. Read here rather than by
// JUCE's tree reader, which trusts the property and child counts it reads: a few bytes claiming
// millions of entries keep it busy for seconds or exhaust memory.
bool readVst3PrivateBypass(const void* data, int size);

} // namespace ambient
