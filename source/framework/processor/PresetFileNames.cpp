#include "PresetFileNames.h"

namespace ambient
{

namespace
{
bool isReservedDeviceName(const juce::String& stem)
{
    static const juce::StringArray plain { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    if (plain.contains(stem, true))
        return true;

    // COM1..COM9 and LPT1..LPT9, and the superscript digits Windows also reserves.
    const auto prefix = stem.substring(0, 3);
    if (stem.length() != 4 || !(prefix.equalsIgnoreCase("COM") || prefix.equalsIgnoreCase("LPT")))
        return false;
    const auto digit = stem[3];
    return (digit >= '1' && digit <= '9') || digit == 0xb9 || digit == 0xb2 || digit == 0xb3;
}

// What Windows forbids in a file name (and "/" everywhere). Commas, "#", "@", ";" and "^" are
// legal on every system and stay: "Pad, dark" and "Lead #2" are ordinary preset names.
juce::String withoutForbiddenCharacters(const juce::String& text)
{
    auto legal = text.removeCharacters(forbiddenInFileNames);
    return legal.length() > 128 ? legal.substring(0, 128) : legal;
}

juce::String withoutControlCharacters(const juce::String& text)
{
    juce::String result;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 32 && *p != 127)
            result += *p;
    return result;
}
} // namespace

juce::String legalPresetFileStem(const juce::String& text)
{
    auto legal = withoutControlCharacters(withoutForbiddenCharacters(text));
    const auto dot = legal.indexOfChar('.');
    const auto stem = (dot >= 0 ? legal.substring(0, dot) : legal).trimEnd();
    if (isReservedDeviceName(stem))
        legal = stem + "_" + legal.substring(stem.length());
    return legal;
}

juce::String legalPresetFolderName(const juce::String& text)
{
    auto legal = legalPresetFileStem(text);
    // A loop, because dots and spaces can alternate, as in "Pads. .". The underscore is already in
    // place, so "CON." ends as "CON_".
    while (legal.endsWithChar('.') || legal.endsWithChar(' '))
        legal = legal.dropLastCharacters(1);
    return legal.trim();
}

} // namespace ambient
