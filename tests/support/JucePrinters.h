// Readable GoogleTest failure messages for JUCE values.
#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace juce
{

inline void PrintTo(const String& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const StringArray& texts, std::ostream* out)
{
    *out << "{ ";
    for (const auto& text : texts)
        *out << '"' << text.toStdString() << "\" ";
    *out << '}';
}

} // namespace juce
