// A sound snapshot (the unit of the undo history and of preset files) given as XML text, screened
// and parsed as the plug-in screens and parses every document, then applied. Nothing may crash, no
// value may leave its range, and the snapshot of the result must apply to itself unchanged.
#include "FuzzSupport.h"

#include "framework/processor/XmlScreening.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static halcyra::Halcyra processor;
    if (size > 1 << 20)
        return -1;

    // Screened as raw bytes, as the host state is; JUCE's String would take broken UTF-8 as it is.
    if (!ambient::isPlainDocument(reinterpret_cast<const char*>(data), size))
        return 0;
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const auto xml = juce::XmlDocument::parse(text);
    if (xml == nullptr)
        return 0;

    processor.applySnapshot(juce::ValueTree::fromXml(*xml));
    fuzz::requireSaneValues(processor);

    const auto applied = processor.makeSnapshot();
    processor.applySnapshot(applied);
    if (!processor.makeSnapshot().isEquivalentTo(applied))
        fuzz::fail("a snapshot applied to itself changed the sound");
    fuzz::pumpMessages();
    return 0;
}
