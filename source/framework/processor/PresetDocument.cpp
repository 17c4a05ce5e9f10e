#include "PresetDocument.h"

#include "XmlScreening.h"

#include <cstring>

namespace ambient
{

namespace
{
bool startsWithUtf16Mark(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    return bytes.getSize() >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff));
}
} // namespace

std::unique_ptr<juce::XmlElement> readPresetDocument(const juce::File& file)
{
    // A JUCE string decodes and re-encodes what it is given, so bytes that are not well-formed
    // UTF-8 would be screened in a shape they do not have: the bytes themselves are screened
    // first. A UTF-16 file is screened as the string JUCE decodes it into.
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return nullptr;
    const auto utf16 = startsWithUtf16Mark(bytes);
    if (!utf16 && !isPlainDocument(static_cast<const char*>(bytes.getData()), bytes.getSize()))
        return nullptr;
    const auto text = juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize()));
    if (utf16 && !isPlainDocument(text.toRawUTF8(), std::strlen(text.toRawUTF8())))
        return nullptr;
    return juce::XmlDocument::parse(text);
}

} // namespace ambient
