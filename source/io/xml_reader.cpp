#include "io/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace tavr
{
namespace
{
// What one parse builds: the open elements from the root down, and the finished root.
struct Reading
{
    XML_Parser parser;
    size_t maxDepth;
    std::vector<juce::ValueTree> open;
    juce::ValueTree root;

    void refuse() { XML_StopParser(parser, XML_FALSE); }
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& r = *static_cast<Reading*>(data);
    if (r.open.size() >= r.maxDepth)
        return r.refuse();
    juce::ValueTree element{juce::Identifier(juce::String::fromUTF8(name))};
    for (const XML_Char** a = attributes; *a != nullptr; a += 2)
        element.setProperty(juce::String::fromUTF8(a[0]), juce::String::fromUTF8(a[1]), nullptr);
    if (!r.open.empty())
        r.open.back().appendChild(element, nullptr);
    r.open.push_back(element);
}

void XMLCALL endElement(void* data, const XML_Char*)
{
    auto& r = *static_cast<Reading*>(data);
    r.root = r.open.back();
    r.open.pop_back();
}

void XMLCALL startDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<Reading*>(data)->refuse();
}

// No file of ours holds one inside an element, and the framework's parser never returns from
// one after character data.
void XMLCALL processingInstruction(void* data, const XML_Char*, const XML_Char*)
{
    auto& r = *static_cast<Reading*>(data);
    if (!r.open.empty())
        r.refuse();
}

// True when the whole text parsed within the limits; the reading then holds the root.
bool parse(Reading& r, const void* data, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX))
        return false;
    // The encoding is UTF-8 whatever the text declares: everything of ours is written so.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                              XML_ParserFree);
    if (parser == nullptr)
        return false;
    r.parser = parser.get();
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, startElement, endElement);
    XML_SetStartDoctypeDeclHandler(r.parser, startDoctype);
    XML_SetProcessingInstructionHandler(r.parser, processingInstruction);
    // Only entities the text itself could name: none from outside.
    XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    return XML_Parse(r.parser, static_cast<const char*>(data), static_cast<int>(size), XML_TRUE) ==
           XML_STATUS_OK;
}
} // namespace

juce::ValueTree readXmlTree(const void* data, size_t size, int maxDepth)
{
    Reading r{nullptr, static_cast<size_t>(std::max(maxDepth, 0))};
    return parse(r, data, size) ? r.root : juce::ValueTree();
}

} // namespace tavr
