#include "Vst3StateTrailer.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace ambient
{

namespace
{
constexpr char identifier[] = "JUCEPrivateData";
// Leaves out the literal's closing zero, which is not part of the trailer, so this is 15.
constexpr size_t identifierSize = sizeof(identifier) - 1;
constexpr size_t sizeFieldSize = sizeof(uint64_t);
constexpr size_t markerSize = sizeof(uint64_t);

uint64_t readLittleEndian64(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}
// Reads the binary form JUCE's OutputStream and ValueTree write, never past the end.
class BinaryReader
{
public:
    BinaryReader(const unsigned char* bytes, size_t size) : next(bytes), left(size) {}

    bool readString(std::string& text)
    {
        // Searching just the bytes that are left means an unterminated string fails instead of
        // running on.
        const auto* end = static_cast<const unsigned char*>(std::memchr(next, 0, left));
        if (end == nullptr)
            return false;
        text.assign(reinterpret_cast<const char*>(next), static_cast<size_t>(end - next));
        return skip(text.size() + 1);
    }

    // A count or length written with writeCompressedInt: a size byte (sign in its top bit), then
    // up to four little-endian bytes. Negative values and values above what is left are refused.
    bool readCount(size_t& count)
    {
        if (left == 0)
            return false;
        const auto sizeByte = *next;
        const auto numBytes = static_cast<size_t>(sizeByte & 0x7f);
        // The size byte is itself part of `left`, hence `>=`: with 3 bytes left at most 2 can
        // follow it. A sign bit on a zero-length number is still accepted as 0.
        if (numBytes > 4 || numBytes >= left || ((sizeByte & 0x80) != 0 && numBytes > 0))
            return false;
        // The bytes 02 2C 01 give 0x2C + (0x01 << 8) = 300 and use up 3 bytes.
        uint32_t value = 0;
        for (size_t i = 0; i < numBytes; ++i)
            value |= static_cast<uint32_t>(next[1 + i]) << (8 * i);
        count = value;
        // Each entry or byte counted needs at least one byte of input, so a count above what is
        // left cannot be true; refusing it bounds the caller's loop.
        return skip(1 + numBytes) && count <= left;
    }

    bool skip(size_t bytes)
    {
        if (bytes > left)
            return false;
        next += bytes;
        left -= bytes;
        return true;
    }

    const unsigned char* position() const { return next; }

private:
    const unsigned char* next;
    size_t left;
};

// A var written by var::writeToStream: its length, then a marker byte and the value.
bool readFlag(const unsigned char* value, size_t length)
{
    // The length includes the marker, so a bool takes 1 byte and an int 5. Length 0 matches
    // neither case, and `value` is not read.
    constexpr unsigned char intMarker = 1, trueMarker = 2;
    if (length == 1)
        return value[0] == trueMarker;
    if (length == 5 && value[0] == intMarker)
        return (value[1] | value[2] | value[3] | value[4]) != 0;
    return false;
}
} // namespace

bool readVst3PrivateBypass(const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return false;

    BinaryReader reader(static_cast<const unsigned char*>(data), static_cast<size_t>(size));
    std::string text;
    size_t properties = 0;
    if (!reader.readString(text) || text != "JUCEPrivateData" || !reader.readCount(properties))
        return false; // not the client's tree

    for (size_t i = 0; i < properties; ++i)
    {
        size_t length = 0;
        if (!reader.readString(text) || !reader.readCount(length))
            return false;
        const auto* value = reader.position();
        if (!reader.skip(length))
            return false;
        if (text == "Bypass")
            return readFlag(value, length);
    }
    return false;
}

Vst3StateParts splitVst3State(const void* data, int size)
{
    Vst3StateParts parts;
    if (data == nullptr || size <= 0)
        return parts;

    parts.documentSize = size;
    const auto bytes = static_cast<const unsigned char*>(data);
    const auto total = static_cast<size_t>(size);
    const auto overhead = markerSize + sizeFieldSize + identifierSize;

    if (total < overhead || std::memcmp(bytes + total - identifierSize, identifier, identifierSize) != 0)
        return parts;

    const auto privateSize = readLittleEndian64(bytes + total - identifierSize - sizeFieldSize);
    if (privateSize > total - overhead)
        return parts; // a size that does not fit: not a trailer of ours

    // The client writes an 8-byte zero marker before its private data: a size field that is off
    // by even a byte puts something else there.
    const auto documentSize = total - overhead - privateSize;
    for (size_t i = 0; i < markerSize; ++i)
        if (bytes[documentSize + i] != 0)
            return parts; // not a trailer of ours

    parts.documentSize = static_cast<int>(documentSize);
    parts.privateSize = static_cast<int>(privateSize);
    parts.privateData = parts.privateSize > 0
                            ? reinterpret_cast<const char*>(bytes + total - identifierSize - sizeFieldSize - privateSize)
                            : nullptr;
    return parts;
}

} // namespace ambient
