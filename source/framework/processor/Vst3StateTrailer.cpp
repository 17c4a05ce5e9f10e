#include "Vst3StateTrailer.h"

#include <cstdint>
#include <cstring>

namespace ambient
{

namespace
{
constexpr char identifier[] = "JUCEPrivateData";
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
} // namespace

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

    parts.documentSize = static_cast<int>(total - overhead - privateSize);
    parts.privateSize = static_cast<int>(privateSize);
    parts.privateData = parts.privateSize > 0
                            ? reinterpret_cast<const char*>(bytes + total - identifierSize - sizeFieldSize - privateSize)
                            : nullptr;
    return parts;
}

} // namespace ambient
