// The document screening that stands before JUCE's XML reader: whatever it lets through, the
// reader must handle without crashing, and no element of what it parsed may lie deeper than the
// screening allows.
#include "FuzzSupport.h"

#include "framework/processor/XmlScreening.h"

namespace
{
int depthOf(const juce::XmlElement& element)
{
    int deepest = 0;
    for (auto* child : element.getChildIterator())
        deepest = std::max(deepest, depthOf(*child));
    return deepest + 1;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return -1;

    // Screened as raw bytes, as the host state is; JUCE's String would take broken UTF-8 as it is.
    if (!ambient::isPlainDocument(reinterpret_cast<const char*>(data), size))
        return 0;
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));

    if (const auto xml = juce::XmlDocument::parse(text))
        if (depthOf(*xml) > ambient::maxDocumentDepth + 1)
            fuzz::fail("a parsed document is deeper than the screening allows");
    return 0;
}
