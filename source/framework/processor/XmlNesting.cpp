/*
 * Measures element depth in one pass over the raw text and stops at the first start tag that goes
 * beyond the limit. isNestedAtMost moves from one '<' to the next, and its helpers return the
 * position after the markup they skip. A helper that finds no end returns size, so unfinished
 * markup ends the loop instead of running past the buffer.
 */
#include "XmlNesting.h"

#include <cstring>

namespace ambient
{

namespace
{
// The position just after `terminator`, searched from `from`; `size` when it never comes.
size_t skipPast(const char* text, size_t size, size_t from, const char* terminator)
{
    const auto length = std::strlen(terminator);
    // Adding on the left keeps a short text correct: size - length would wrap around in size_t
    // when the terminator is longer than the text.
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

// Reads one start tag from just after its '<'; returns the position after its '>' and whether it
// closed itself ("/>").
size_t skipStartTag(const char* text, size_t size, size_t at, bool& selfClosing)
{
    // Holds the quote character that opened the current value, or 0 outside one; a '>' or the
    // other kind of quote inside a value is passed over.
    char quote = 0;
    for (auto i = at; i < size; ++i)
    {
        const auto c = text[i];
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
    // A tag cut off by the end of the text counts as closed, so it does not raise the depth.
    selfClosing = true;
    return size;
}
} // namespace

bool isNestedAtMost(const char* text, size_t size, int maxDepth)
{
    int depth = 0;
    for (size_t i = 0; i < size;)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        // The longer prefixes come first because comments and CDATA also begin with "<!", whose
        // skip stops at the first '>', possibly inside them.
        if (startsWith(text, size, i, "<!--"))
            i = skipPast(text, size, i + 4, "-->");
        else if (startsWith(text, size, i, "<![CDATA["))
            i = skipPast(text, size, i + 9, "]]>");
        else if (startsWith(text, size, i, "<?") || startsWith(text, size, i, "<!"))
            i = skipPast(text, size, i + 2, ">");
        else if (startsWith(text, size, i, "</"))
        {
            --depth;
            i = skipPast(text, size, i + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            i = skipStartTag(text, size, i + 1, selfClosing);
            // A self-closing tag leaves the depth alone: <a><b/></a> peaks at 1, while <a><b><c>
            // fails at c when maxDepth is 2.
            if (!selfClosing && ++depth > maxDepth)
                return false;
        }
    }
    return true;
}

} // namespace ambient
