#pragma once

#include "ui/third/cegui/base/String.h"

#include <iosfwd>
#include <vector>

namespace CEGUI
{
/// Writes indented XML to a stream: the declaration line, then elements opened and closed in
/// order. An element without content closes as "/>" after its attributes; text follows its
/// start tag directly. An attribute outside an open start tag puts the writer in its error state,
/// after which it writes nothing more. The destructor ends the output with a line break.
class XMLSerializer
{
public:
    /// Writes the declaration; `indentSpace` blanks per nesting level.
    explicit XMLSerializer(std::ostream& out, size_t indentSpace = 4);
    ~XMLSerializer();
    XMLSerializer(const XMLSerializer&) = delete;
    XMLSerializer& operator=(const XMLSerializer&) = delete;

    /// Starts element `name` on a new indented line (unless text came last).
    XMLSerializer& openTag(const String& name);
    /// Ends the innermost open element.
    XMLSerializer& closeTag();
    /// Writes `name="value" ` into the open start tag; `< > & ' "` escaped, a line feed as "\n".
    XMLSerializer& attribute(const String& name, const String& value);
    /// Writes element text with `< > & ' "` escaped.
    XMLSerializer& text(const String& text);
    /// Elements opened so far.
    unsigned int getTagCount() const { return d_tagCount; }
    /// True while no error happened.
    operator bool() const { return !d_error; }
    bool operator!() const { return d_error; }

private:
    void indentLine();
    static String convertEntityInText(const String& text);
    static String convertEntityInAttribute(const String& attributeValue);

    bool d_error;
    unsigned int d_tagCount;
    size_t d_depth;
    size_t d_indentSpace;
    bool d_needClose;
    bool d_lastIsText;
    std::ostream& d_stream;
    std::vector<String> d_tagStack;
};
} // namespace CEGUI
