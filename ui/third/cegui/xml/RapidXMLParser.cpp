#include "ui/third/cegui/xml/RapidXMLParser.h"

#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLHandler.h"
#include "ui/third/cegui/xml/XMLNameCache.h"

#include <rapidxml/rapidxml.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CEGUI
{
namespace rapid_xml_parser
{
using Node = rapidxml::xml_node<char>;

String toString(const char* text, size_t size)
{
    return String(reinterpret_cast<const utf8*>(text), size);
}

// Reports one element and everything inside it. The nesting scan bounds the depth. The
// handler sees `attributes` only while its element starts, so every element of a parse fills
// the same set.
void reportElement(XMLHandler& handler, const Node& element, XMLNameCache& names,
                   XMLAttributes& attributes)
{
    attributes.clear();
    for (const auto* attr = element.first_attribute(); attr; attr = attr->next_attribute())
        attributes.addUtf8(names.get(attr->name(), attr->name_size()), attr->value(),
                           attr->value_size());
    const String name = names.get(element.name(), element.name_size());
    handler.elementStart(name, attributes);
    attributes.clear();
    for (const Node* child = element.first_node(); child; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
            reportElement(handler, *child, names, attributes);
        else if (child->type() == rapidxml::node_data)
            handler.text(toString(child->value(), child->value_size()));
    }
    handler.elementEnd(name);
}

// Skips from `text` past the first occurrence of `end`; at the terminating zero when absent.
const char* skipPast(const char* text, const char* end)
{
    const char* found = std::strstr(text, end);
    return found ? found + std::strlen(end) : text + std::strlen(text);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Skips a document type declaration as RapidXML does: to the first '>' outside brackets. Only
// "<!DOCTYPE " gets this; RapidXML ends any other "<!" at its first '>', and so must the count.
const char* skipDeclaration(const char* text)
{
    int brackets = 0;
    for (; *text; ++text)
    {
        if (*text == '[')
            ++brackets;
        else if (*text == ']' && brackets > 0)
            --brackets;
        else if (*text == '>' && brackets == 0)
            return text + 1;
    }
    return text;
}

// Skips a start or end tag from its '<' to past its '>', quoted values included; `selfClosing`
// tells whether the tag ended in "/>".
const char* skipTag(const char* text, bool& selfClosing)
{
    // The bytes that end a run inside a tag: the end of the text, the tag's end, a quote.
    static const struct TagStops
    {
        TagStops()
        {
            for (const unsigned char c : {'\0', '>', '"', '\''})
                stops[c] = true;
        }
        bool stops[256] = {};
    } tagStops;
    const char* const start = text + 1;
    const char* p = start;
    for (;;)
    {
        while (!tagStops.stops[static_cast<unsigned char>(*p)])
            ++p;
        const char c = *p;
        if (c == '\0')
            break;
        if (c == '>')
        {
            selfClosing = p > start && p[-1] == '/';
            return p + 1;
        }
        // The bytes up to the closing quote cannot end the tag.
        const char* close = std::strchr(p + 1, c);
        if (close == nullptr)
        {
            p += std::strlen(p);
            break;
        }
        p = close + 1;
    }
    selfClosing = true;
    return p;
}
} // namespace rapid_xml_parser

uint32_t RapidXMLParser::measureNesting(const char* text, uint32_t limit)
{
    using namespace rapid_xml_parser;
    uint32_t depth = 0;
    uint32_t deepest = 0;
    while (*text && deepest <= limit)
    {
        if (*text != '<')
        {
            text = std::strchr(text, '<');
            if (text == nullptr)
                break;
            continue;
        }
        if (text[1] == '!')
        {
            // Comments, character data and declarations all begin "<!".
            if (std::strncmp(text, "<!--", 4) == 0)
                text = skipPast(text + 4, "-->");
            else if (std::strncmp(text, "<![CDATA[", 9) == 0)
                text = skipPast(text + 9, "]]>");
            else if (std::strncmp(text, "<!DOCTYPE", 9) == 0 && isBlank(text[9]))
                text = skipDeclaration(text + 10);
            else
                text = skipPast(text + 2, ">");
        }
        else if (text[1] == '?')
            text = skipPast(text + 2, "?>");
        else if (text[1] == '/')
        {
            bool ignored = false;
            text = skipTag(text, ignored);
            if (depth > 0)
                --depth;
        }
        else
        {
            bool selfClosing = false;
            text = skipTag(text, selfClosing);
            if (!selfClosing && ++depth > deepest)
                deepest = depth;
        }
    }
    return deepest;
}

const String& RapidXMLParser::getIdentifierString() const
{
    static const String identifier("CEGUI::RapidXMLParser - RapidXML based parser module.");
    return identifier;
}

void RapidXMLParser::parseXMLFile(XMLHandler& handler, const String& filename,
                                  const String& schemaName, const String& resourceGroup)
{
    (void)schemaName;
    ResourceProvider* provider = getResourceProvider();
    if (!provider)
        throw NullObjectException("RapidXMLParser::parseXMLFile - no resource provider to load '" +
                                  filename + "' through.");
    // Definitions come from the application's folders (or the host's group folders) only.
    provider->refuseOutsideApplicationFolders("RapidXMLParser::parseXMLFile", filename,
                                              resourceGroup);
    // One copy with a terminating zero, whatever the provider keeps; the provider's block is
    // given back before anything can fail.
    std::vector<char> text;
    {
        RawDataContainer raw;
        provider->loadRawDataContainer(filename, raw, resourceGroup);
        const bool loaded = raw.getDataPtr() != nullptr;
        if (loaded)
        {
            text.resize(raw.getSize() + 1, '\0');
            if (raw.getSize() > 0)
                std::memcpy(text.data(), raw.getDataPtr(), raw.getSize());
        }
        provider->unloadRawDataContainer(raw);
        if (!loaded)
            throw FileIOException("RapidXMLParser::parseXMLFile - unable to load the file '" +
                                  filename + "'.");
    }
    // RapidXML would stop at a zero byte and take the rest for the end of the document.
    if (std::strlen(text.data()) != text.size() - 1)
        throw FileIOException("RapidXMLParser::parseXMLFile - RapidXML error in '" + filename +
                              "': the file holds a zero byte.");
    if (measureNesting(text.data(), MAX_NESTING) > MAX_NESTING)
        throw FileIOException("RapidXMLParser::parseXMLFile - RapidXML error in '" + filename +
                              "': elements nested deeper than " +
                              String(std::to_string(MAX_NESTING)) + " levels.");
    auto document = std::make_unique<rapidxml::xml_document<char>>();
    try
    {
        document->parse<rapidxml::parse_default>(text.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        const auto offset = static_cast<size_t>(error.where<char>() - text.data());
        throw FileIOException("RapidXMLParser::parseXMLFile - RapidXML error in '" + filename +
                              "' at offset " + String(std::to_string(offset)) + ": " +
                              String(error.what()));
    }
    XMLNameCache names;
    XMLAttributes attributes;
    for (const rapid_xml_parser::Node* node = document->first_node(); node;
         node = node->next_sibling())
    {
        if (node->type() == rapidxml::node_element)
            rapid_xml_parser::reportElement(handler, *node, names, attributes);
    }
}
} // namespace CEGUI
