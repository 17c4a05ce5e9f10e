#include "XmlScreening.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unordered_set>

namespace ambient
{

namespace
{
// The position just after `terminator`, searched from `from`; `size` when it never comes.
size_t skipPast(const char* text, size_t size, size_t from, const char* terminator)
{
    const auto length = std::strlen(terminator);
    for (auto i = from; i + length <= size; ++i)
        if (std::memcmp(text + i, terminator, length) == 0)
            return i + length;
    return size;
}

bool startsWith(const char* text, size_t size, size_t at, const char* prefix)
{
    const auto length = std::strlen(prefix);
    return at + length <= size && std::memcmp(text + at, prefix, length) == 0;
}

bool isDigit(char c, bool hexadecimal)
{
    return (c >= '0' && c <= '9') || (hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

// A code point that UTF-8 can encode: a reference to a surrogate or to one beyond Unicode would
// put into JUCE's strings what no well-formed text holds. (Control characters are harmless there,
// and JUCE's writer escapes them as references, so they are read back.)
bool isEncodable(uint32_t code)
{
    return code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
}

// Whether the '&' at `at` starts a predefined entity or a reference to an encodable code point.
bool isPlainEntity(const char* text, size_t size, size_t at)
{
    for (const auto* name : { "&lt;", "&gt;", "&amp;", "&apos;", "&quot;" })
        if (startsWith(text, size, at, name))
            return true;
    if (!startsWith(text, size, at, "&#"))
        return false;

    auto i = at + 2;
    const auto hexadecimal = i < size && (text[i] == 'x' || text[i] == 'X');
    if (hexadecimal)
        ++i;
    const auto firstDigit = i;
    uint32_t code = 0;
    while (i < size && isDigit(text[i], hexadecimal))
    {
        const auto digit = static_cast<uint32_t>(text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10);
        code = std::min(code * (hexadecimal ? 16u : 10u) + digit, 0x110000u); // beyond Unicode stays beyond
        ++i;
    }
    return i > firstDigit && i < size && text[i] == ';' && isEncodable(code);
}

// Reads one start tag from just after its '<'; returns the position after its '>', whether it
// closed itself ("/>") and whether its attribute values hold only plain entities.
// The attribute name that ends before the '=' at `equals`.
std::string_view attributeNameBefore(const char* text, size_t start, size_t equals)
{
    auto end = equals;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    auto begin = end;
    while (begin > start && !std::isspace(static_cast<unsigned char>(text[begin - 1])) && text[begin - 1] != '"'
           && text[begin - 1] != '\'')
        --begin;
    return { text + begin, end - begin };
}

size_t skipStartTag(const char* text, size_t size, size_t at, bool& selfClosing, bool& plain)
{
    // A name given twice in one tag: JUCE's tree keeps both and reads one while writing the other.
    std::unordered_set<std::string_view> names;
    char quote = 0;
    for (auto i = at; i < size; ++i)
    {
        const auto c = text[i];
        if ((c == '&' && !isPlainEntity(text, size, i)) || c == '<')
            plain = false; // well-formed markup has no '<' inside a tag, not even in a value
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '=' && !names.insert(attributeNameBefore(text, at, i)).second)
        {
            plain = false;
        }
        else if (c == '>')
        {
            selfClosing = i > at && text[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = true;
    return size;
}
} // namespace

namespace
{
// The well-formed UTF-8 sequences, as the Unicode standard tabulates them (table 3-7): a lead
// byte, and the range its first continuation byte must lie in (the others lie in 80..BF). So no
// overlong form, no surrogate and nothing above U+10FFFF passes. JUCE's strings trust lead bytes
// and re-encode what they decode: an overlong form comes out shorter than it went in, and a copy
// of such a string writes past its buffer.
struct Utf8Lead
{
    unsigned char from, to; // lead bytes
    int followers;
    unsigned char firstFrom, firstTo; // the first continuation byte
};

constexpr Utf8Lead utf8Leads[] = {
    { 0xc2, 0xdf, 1, 0x80, 0xbf }, { 0xe0, 0xe0, 2, 0xa0, 0xbf }, { 0xe1, 0xec, 2, 0x80, 0xbf },
    { 0xed, 0xed, 2, 0x80, 0x9f }, { 0xee, 0xef, 2, 0x80, 0xbf }, { 0xf0, 0xf0, 3, 0x90, 0xbf },
    { 0xf1, 0xf3, 3, 0x80, 0xbf }, { 0xf4, 0xf4, 3, 0x80, 0x8f },
};

// The length of the well-formed sequence at i, or 0.
size_t sequenceLength(const unsigned char* bytes, size_t size, size_t i)
{
    if (bytes[i] < 0x80)
        return 1;
    for (const auto& lead : utf8Leads)
    {
        if (bytes[i] < lead.from || bytes[i] > lead.to)
            continue;
        const auto length = static_cast<size_t>(lead.followers) + 1;
        if (size - i < length || bytes[i + 1] < lead.firstFrom || bytes[i + 1] > lead.firstTo)
            return 0;
        for (size_t k = 2; k < length; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return 0;
        return length;
    }
    return 0; // 80..C1 and F5..FF never lead
}

bool isValidUtf8(const char* text, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;)
    {
        const auto length = sequenceLength(bytes, size, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}
} // namespace

bool isPlainDocument(const char* text, size_t size, int maxDepth)
{
    if (!isValidUtf8(text, size))
        return false;

    int depth = 0;
    bool rootStarted = false;
    for (size_t i = 0; i < size;)
    {
        if (text[i] == '&' && !isPlainEntity(text, size, i))
            return false;
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        if (startsWith(text, size, i, "<!--"))
            i = skipPast(text, size, i + 4, "-->");
        else if (startsWith(text, size, i, "<![CDATA["))
            i = skipPast(text, size, i + 9, "]]>");
        else if (startsWith(text, size, i, "<!"))
            return false; // a declaration: the plug-in never writes one
        else if (startsWith(text, size, i, "<?"))
        {
            if (rootStarted)
                return false; // JUCE's reader loops forever on one followed by text
            i = skipPast(text, size, i + 2, "?>");
        }
        else if (startsWith(text, size, i, "</"))
        {
            --depth;
            i = skipPast(text, size, i + 2, ">");
        }
        else
        {
            bool selfClosing = false, plain = true;
            rootStarted = true;
            i = skipStartTag(text, size, i + 1, selfClosing, plain);
            if (!plain || (!selfClosing && ++depth > maxDepth))
                return false;
        }
    }
    return true;
}

} // namespace ambient
