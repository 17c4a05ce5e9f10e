#include "XmlScreening.h"

#include <cstring>
#include <initializer_list>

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
size_t skipStartTag(const char* text, size_t size, size_t at, bool& selfClosing, bool& plain)
{
    char quote = 0;
    for (auto i = at; i < size; ++i)
    {
        const auto c = text[i];
        if (c == '&' && !isPlainEntity(text, size, i))
            plain = false;
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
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

bool isPlainDocument(const char* text, size_t size, int maxDepth)
{
    int depth = 0;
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
            i = skipPast(text, size, i + 2, "?>");
        else if (startsWith(text, size, i, "</"))
        {
            --depth;
            i = skipPast(text, size, i + 2, ">");
        }
        else
        {
            bool selfClosing = false, plain = true;
            i = skipStartTag(text, size, i + 1, selfClosing, plain);
            if (!plain || (!selfClosing && ++depth > maxDepth))
                return false;
        }
    }
    return true;
}

} // namespace ambient
