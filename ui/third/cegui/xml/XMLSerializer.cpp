/*
 * Turns a sequence of calls into XML written straight to a stream, keeping only a stack of open
 * element names, the depth and two flags about what was written last. A start tag is left
 * unfinished so that attributes can still be added to it. The next child, text or close call then
 * decides whether it ends in ">" or "/>". The writing calls return the serializer so they can be
 * chained, and each one records the stream's state as the error flag.
 */
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <ostream>
#include <vector>

namespace CEGUI
{
namespace
{
// The escaped form of `text` (XML text; for attributes also a line feed as
// the two characters backslash and n), collected before one String is made.
String escape(const String& text, bool inAttribute)
{
    std::vector<utf32> out;
    // A lower bound, since entities grow the text: "a<b" goes from 3 code points to 6 as "a&lt;b".
    out.reserve(text.length());
    auto put = [&out](const char* entity)
    {
        for (const char* c = entity; *c != 0; ++c)
            out.push_back(static_cast<utf32>(*c));
    };
    for (String::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        switch (*it)
        {
        case '<':
            put("&lt;");
            break;
        case '>':
            put("&gt;");
            break;
        case '"':
            put("&quot;");
            break;
        case '\'':
            put("&apos;");
            break;
        case '&':
            put("&amp;");
            break;
        case '\n':
            // XML parsers normalise a raw line feed in an attribute value to a blank, so it would
            // be lost there; in element text it survives.
            if (inAttribute)
                put("\\n");
            else
                out.push_back(*it);
            break;
        default:
            out.push_back(*it);
            break;
        }
    }
    return String(String::const_iterator(out.data()),
                  String::const_iterator(out.data() + out.size()));
}
} // namespace

XMLSerializer::XMLSerializer(std::ostream& out, size_t indentSpace)
    : d_error(false), d_tagCount(0), d_depth(0), d_indentSpace(indentSpace), d_needClose(false),
      d_lastIsText(false), d_stream(out)
{
    d_stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << '\n';
    d_error = !d_stream;
}

XMLSerializer::~XMLSerializer()
{
    if (!d_error || !d_tagStack.empty())
        d_stream << '\n';
}

XMLSerializer& XMLSerializer::openTag(const String& name)
{
    if (d_error)
        return *this;
    ++d_tagCount;
    if (d_needClose)
        d_stream << '>';
    // A line break after text would become part of the parent's content, so the child follows
    // directly.
    if (!d_lastIsText)
    {
        d_stream << '\n';
        indentLine();
    }
    d_stream << '<' << name.c_str() << ' ';
    d_tagStack.push_back(name);
    ++d_depth;
    d_needClose = true;
    d_lastIsText = false;
    d_error = !d_stream;
    return *this;
}

XMLSerializer& XMLSerializer::closeTag()
{
    if (d_error || d_tagStack.empty())
        return *this;
    const String name = d_tagStack.back();
    // Lowered before indenting, because openTag indents before it raises the depth. With 4 blanks
    // per level, a second-level element has 4 before both its tags.
    --d_depth;
    // Still open means that neither a child nor text came, so the short form will do.
    if (d_needClose)
    {
        d_stream << "/>";
    }
    else
    {
        if (!d_lastIsText)
        {
            d_stream << '\n';
            indentLine();
        }
        d_stream << "</" << name.c_str() << '>';
    }
    d_lastIsText = false;
    d_needClose = false;
    d_tagStack.pop_back();
    d_error = !d_stream;
    return *this;
}

XMLSerializer& XMLSerializer::attribute(const String& name, const String& value)
{
    // Covers calls made after text, a child or a close, when no start tag is left to extend.
    if (!d_needClose)
        d_error = true;
    if (d_error)
        return *this;
    d_stream << name.c_str() << "=\"" << convertEntityInAttribute(value).c_str() << "\" ";
    d_lastIsText = false;
    d_error = !d_stream;
    return *this;
}

XMLSerializer& XMLSerializer::text(const String& text)
{
    if (d_error)
        return *this;
    // Even an empty text ends the start tag, so the element then closes as "</name>".
    if (d_needClose)
    {
        d_stream << '>';
        d_needClose = false;
    }
    d_stream << convertEntityInText(text).c_str();
    d_lastIsText = true;
    d_error = !d_stream;
    return *this;
}

void XMLSerializer::indentLine()
{
    for (size_t i = 0; i < d_depth * d_indentSpace; ++i)
        d_stream << ' ';
}

String XMLSerializer::convertEntityInText(const String& text)
{
    return escape(text, false);
}

String XMLSerializer::convertEntityInAttribute(const String& attributeValue)
{
    return escape(attributeValue, true);
}
} // namespace CEGUI
