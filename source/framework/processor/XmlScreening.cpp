#include "XmlScreening.h"

#include <cctype>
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

// Whether the '&' at `at` starts a predefined entity or a numeric character reference.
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
    while (i < size && isDigit(text[i], hexadecimal))
        ++i;
    return i > firstDigit && i < size && text[i] == ';';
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
// How many continuation bytes follow a UTF-8 lead byte, or -1 for a byte that cannot lead.
int followersOf(unsigned char lead)
{
    if (lead < 0x80)
        return 0;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 1;
    if (lead >= 0xe0 && lead <= 0xef)
        return 2;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 3;
    return -1;
}

// JUCE's reader steps over a lead byte's continuation bytes without looking at them, so a broken
// sequence at the end of a text carries it past the text's end.
bool isValidUtf8(const char* text, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;)
    {
        const auto followers = followersOf(bytes[i]);
        if (followers < 0 || size - i <= static_cast<size_t>(followers))
            return false;
        for (int k = 1; k <= followers; ++k)
            if ((bytes[i + static_cast<size_t>(k)] & 0xc0) != 0x80)
                return false;
        i += static_cast<size_t>(followers) + 1;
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
