#include "io/xml_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavr
{
namespace
{
bool isSpace(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// The characters the parser takes into element and attribute names (in the ASCII range).
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

// The parser's position in the text; every step only moves forward.
struct Cursor
{
    const char* p;
    const char* end;
    bool outOfData = false; // the parser has met the end of the text: it reads no further element

    char peek(size_t ahead = 0) const { return static_cast<size_t>(end - p) > ahead ? p[ahead] : '\0'; }

    template <size_t size> bool at(const char (&s)[size]) const
    {
        constexpr size_t n = size - 1;
        return static_cast<size_t>(end - p) >= n && *p == *s && std::memcmp(p, s, n) == 0;
    }

    // Moves past the next occurrence of s; false, and no move, when there is none.
    template <size_t size> bool skipPast(const char (&s)[size])
    {
        constexpr size_t n = size - 1;
        for (const char* q = p; static_cast<size_t>(end - q) >= n; ++q)
        {
            q = static_cast<const char*>(std::memchr(q, *s, static_cast<size_t>(end - q)));
            if (q == nullptr || static_cast<size_t>(end - q) < n)
                return false;
            if (std::memcmp(q, s, n) == 0)
            {
                p = q + n;
                return true;
            }
        }
        return false;
    }

    bool startsWithIgnoringCase(const char* s, size_t n) const
    {
        if (static_cast<size_t>(end - p) < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] >= 'A' && p[i] <= 'Z' ? p[i] - 'A' + 'a' : p[i]) != s[i])
                return false;
        return true;
    }

    void skipName()
    {
        while (p < end && isNameChar(*p))
            ++p;
    }

    // Blanks, comments and processing instructions, as the parser skips them between tokens.
    // False when the text ends meanwhile: the parser then reads nothing further.
    bool skipSpace()
    {
        for (;;)
        {
            while (p < end && isSpace(*p))
                ++p;
            if (p == end)
                return ranOut();
            if (at("<!--"))
            {
                p += 4;
                if (!skipPast("-->"))
                    return ranOut();
            }
            else if (at("<?"))
            {
                p += 2;
                if (!skipPast("?>"))
                    return ranOut();
            }
            else
                return true;
        }
    }

    bool ranOut()
    {
        outOfData = true;
        return false;
    }

    // An entity reference at '&', as the parser expands it; false for any other than the five
    // named ones and a numeric one of a valid character, which the parser would read past
    // their end.
    bool skipEntity()
    {
        ++p;
        static constexpr std::pair<const char*, size_t> names[] = {
            {"amp;", 4}, {"quot;", 5}, {"apos;", 5}, {"lt;", 3}, {"gt;", 3}};
        for (const auto& [name, length] : names)
        {
            if (startsWithIgnoringCase(name, length))
            {
                p += length;
                return true;
            }
        }
        if (peek() != '#')
            return false;
        ++p;
        const bool hex = peek() == 'x' || peek() == 'X';
        if (hex)
            ++p;
        juce::uint32 value = 0;
        int digits = 0;
        for (; peek() != ';'; ++p, ++digits)
        {
            const int digit =
                hex ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(peek()))
                    : (peek() >= '0' && peek() <= '9' ? peek() - '0' : -1);
            if (digit < 0 || digits == 8)
                return false;
            value = value * (hex ? 16u : 10u) + static_cast<juce::uint32>(digit);
        }
        ++p;
        return digits > 0 && value > 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
    }
};

enum class Tag
{
    opened,   // '>': the element's content follows
    closed,   // the element ends here without content
    nameless, // no element: the parser ends the enclosing one and goes on after the '<'
    unread,   // markup this reading does not follow
};

// The tag's name, after its '<': nullopt when there is one to read, else how the tag ends.
std::optional<Tag> readTagName(Cursor& c)
{
    ++c.p;
    if (!isNameChar(c.peek()))
    {
        if (!isAscii(c.peek()))
            return Tag::unread;
        // After a comment cut short the parser still takes a name from where it stopped.
        if (!c.skipSpace())
            return !isAscii(c.peek()) ? Tag::unread : isNameChar(c.peek()) ? Tag::closed : Tag::nameless;
        if (!isAscii(c.peek()))
            return Tag::unread;
        if (!isNameChar(c.peek()))
            return Tag::nameless;
    }
    c.skipName();
    return std::nullopt;
}

// One attribute of a start tag, or its end: nullopt while more may follow, else how it ends.
std::optional<Tag> readAttribute(Cursor& c)
{
    if (!c.skipSpace())
        return Tag::closed;
    const char ch = c.peek();
    if (!isAscii(ch))
        return Tag::unread;
    if (ch == '/' && c.peek(1) == '>')
    {
        c.p += 2;
        return Tag::closed;
    }
    if (ch == '>')
    {
        ++c.p;
        return Tag::opened;
    }
    if (!isNameChar(ch))
        return Tag::closed;
    c.skipName();
    if (!c.skipSpace())
        return Tag::closed;
    const char equals = *c.p++;
    if (!isAscii(equals))
        return Tag::unread;
    if (equals != '=')
        return Tag::closed;
    if (!c.skipSpace())
        return Tag::closed;
    const char quote = c.peek();
    if (!isAscii(quote))
        return Tag::unread; // the parser may take it for a blank before a quote
    if (quote != '"' && quote != '\'')
        return Tag::closed;
    ++c.p;
    while (c.p < c.end && *c.p != quote)
    {
        if (*c.p != '&')
            ++c.p;
        else if (!c.skipEntity())
            return Tag::unread;
    }
    if (c.p == c.end)
    {
        c.ranOut();
        return Tag::closed;
    }
    ++c.p;
    return std::nullopt;
}

// A start tag at '<', read as the parser reads it, errors included: after most errors the
// parser keeps the element without children and goes on with the enclosing content. When the
// text runs out meanwhile, the cursor says so.
Tag readStartTag(Cursor& c)
{
    if (const auto ended = readTagName(c))
        return *ended;
    for (;;)
        if (const auto ended = readAttribute(c))
            return *ended;
}

// Text up to the next markup; only its entity references need reading. False for an entity
// this reading does not follow.
bool skipText(Cursor& c)
{
    for (;;)
    {
        const auto* lt = static_cast<const char*>(std::memchr(c.p, '<', static_cast<size_t>(c.end - c.p)));
        const char* const stop = lt != nullptr ? lt : c.end;
        const auto* amp = static_cast<const char*>(std::memchr(c.p, '&', static_cast<size_t>(stop - c.p)));
        if (amp == nullptr)
        {
            c.p = stop;
            return true;
        }
        c.p = amp;
        if (!c.skipEntity())
            return false;
    }
}

// The document element's content: the deepest nesting it reaches from `depth` on, or -1.
int contentDepth(Cursor& c, int depth)
{
    int deepest = depth;
    // Text, comments, sections of character data, end tags and further elements.
    while (depth > 0 && !c.outOfData)
    {
        if (!c.skipSpace())
            break;
        if (c.peek() != '<')
        {
            if (!skipText(c))
                return -1;
            continue;
        }
        if (c.peek(1) == '/')
        {
            // The parser ends the element at the next '>', whatever the name says; without one
            // it stays where it is and so ends them all.
            if (!c.skipPast(">"))
                break;
            --depth;
            continue;
        }
        if (c.at("<![CDATA["))
        {
            c.p += 9;
            if (!c.skipPast("]]>"))
                break;
            continue;
        }
        switch (readStartTag(c))
        {
        case Tag::unread:
            return -1;
        case Tag::nameless:
            --depth;
            break;
        case Tag::closed:
            deepest = std::max(deepest, depth + 1);
            break;
        case Tag::opened:
            deepest = std::max(deepest, ++depth);
            break;
        }
    }
    return deepest;
}
} // namespace

int xmlElementDepth(const juce::String& text)
{
    Cursor c{text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8()};
    // The document element. Blanks beyond ASCII may be blanks to the parser.
    if (!c.skipSpace())
        return 0;
    if (!isAscii(c.peek()))
        return -1;
    if (c.peek() != '<')
        return 0;
    switch (readStartTag(c))
    {
    case Tag::opened:
        return contentDepth(c, 1);
    case Tag::unread:
        return -1;
    case Tag::nameless:
        return 0;
    case Tag::closed:
        return 1;
    }
    return -1;
}

bool hasNoHangingMarkup(const juce::String& text)
{
    Cursor c{text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8()};
    while (c.p < c.end && isSpace(*c.p))
        ++c.p;
    if (c.at("<?"))
    {
        c.p += 2;
        if (!c.skipPast("?>"))
            return false;
    }
    for (;;)
    {
        c.p = static_cast<const char*>(std::memchr(c.p, '<', static_cast<size_t>(c.end - c.p)));
        if (c.p == nullptr)
            return true;
        ++c.p;
        if (c.peek() == '?' || c.startsWithIgnoringCase("!doctype", 8))
            return false;
    }
}

bool isWellFormedUtf8(const void* data, size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* const end = p + size;
    const auto continuation = [](unsigned char c) { return (c & 0xc0) == 0x80; };
    while (p < end)
    {
        const unsigned char c = *p;
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        if (c == 0)
            return false;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xc2 && c <= 0xdf)
            extra = 1;
        else if (c >= 0xe0 && c <= 0xef)
        {
            extra = 2;
            low = c == 0xe0 ? 0xa0 : 0x80;
            high = c == 0xed ? 0x9f : 0xbf;
        }
        else if (c >= 0xf0 && c <= 0xf4)
        {
            extra = 3;
            low = c == 0xf0 ? 0x90 : 0x80;
            high = c == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        if (end - p <= extra)
            return false;
        if (extra > 0 && (p[1] < low || p[1] > high))
            return false;
        for (int i = 2; i <= extra; ++i)
            if (!continuation(p[i]))
                return false;
        p += 1 + extra;
    }
    return true;
}

bool isSafeXmlText(const juce::String& text, int maxDepth)
{
    if (!hasNoHangingMarkup(text))
        return false;
    const int depth = xmlElementDepth(text);
    return depth >= 0 && depth <= maxDepth;
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text, int maxDepth)
{
    if (!isSafeXmlText(text, maxDepth))
        return {};
    return juce::parseXML(text);
}

} // namespace tavr
