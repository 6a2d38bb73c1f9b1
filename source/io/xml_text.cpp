#include "io/xml_text.h"

namespace tavr
{

bool isSafeXmlText(const juce::String& text)
{
    juce::String rest = text.trimStart();
    if (rest.startsWith("<?"))
    {
        const int close = rest.indexOf(2, "?>");
        if (close < 0)
            return false;
        rest = rest.substring(close + 2);
    }
    return !rest.contains("<?") && !rest.containsIgnoreCase("<!DOCTYPE");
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

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!isSafeXmlText(text))
        return {};
    return juce::parseXML(text);
}

} // namespace tavr
