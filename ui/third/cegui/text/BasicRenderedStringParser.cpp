#include "ui/third/cegui/text/BasicRenderedStringParser.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringImageComponent.h"
#include "ui/third/cegui/text/RenderedStringTextComponent.h"
#include "ui/third/cegui/text/RenderedStringWidgetComponent.h"

namespace CEGUI
{
namespace
{
/// The blanks a scanf whitespace directive skips.
bool isScanBlank(utf32 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t skipBlanks(const String& text, size_t pos)
{
    while (pos < text.length() && isScanBlank(text[pos]))
        ++pos;
    return pos;
}

/// Reads ` name = 'value` from a control string: the name runs to a blank or '=', the value to
/// the closing quote or the end of the tag; each part at most `limit` characters. A part that
/// cannot be read stays empty.
void scanControl(const String& control, size_t limit, String& name, String& value)
{
    size_t pos = skipBlanks(control, 0);
    const size_t nameStart = pos;
    while (pos < control.length() && control[pos] != ' ' && control[pos] != '=' &&
           pos - nameStart < limit)
        ++pos;
    name = control.substr(nameStart, pos - nameStart);
    if (name.empty())
        return;
    pos = skipBlanks(control, pos);
    if (pos >= control.length() || control[pos] != '=')
        return;
    pos = skipBlanks(control, pos + 1);
    if (pos >= control.length() || control[pos] != '\'')
        return;
    const size_t valueStart = ++pos;
    while (pos < control.length() && control[pos] != '\'' && pos - valueStart < limit)
        ++pos;
    value = control.substr(valueStart, pos - valueStart);
}
} // namespace

const BasicRenderedStringParser::TagEntry BasicRenderedStringParser::TagHandlers[] = {
    {"colour", &BasicRenderedStringParser::handleColour},
    {"font", &BasicRenderedStringParser::handleFont},
    {"image", &BasicRenderedStringParser::handleImage},
    {"window", &BasicRenderedStringParser::handleWindow},
    {"vert-alignment", &BasicRenderedStringParser::handleVertAlignment},
    {"padding", &BasicRenderedStringParser::handlePadding},
    {"top-padding", &BasicRenderedStringParser::handleTopPadding},
    {"bottom-padding", &BasicRenderedStringParser::handleBottomPadding},
    {"left-padding", &BasicRenderedStringParser::handleLeftPadding},
    {"right-padding", &BasicRenderedStringParser::handleRightPadding},
    {"aspect-lock", &BasicRenderedStringParser::handleAspectLock},
    {"image-size", &BasicRenderedStringParser::handleImageSize},
    {"image-width", &BasicRenderedStringParser::handleImageWidth},
    {"image-height", &BasicRenderedStringParser::handleImageHeight},
};

BasicRenderedStringParser::BasicRenderedStringParser() = default;

BasicRenderedStringParser::BasicRenderedStringParser(const String& initialFontName,
                                                     const ColourRect& initialColours)
    : d_initialFontName(initialFontName), d_initialColours(initialColours)
{
}

Font* BasicRenderedStringParser::findFont(const String& name)
{
    if (name.empty())
        return nullptr;
    const FontManager* fonts = FontManager::getSingletonPtr();
    return fonts && fonts->isDefined(name) ? &fonts->get(name) : nullptr;
}

void BasicRenderedStringParser::initialiseDefaultState(Font* initialFont,
                                                       const ColourRect* initialColours)
{
    d_font = initialFont ? initialFont : findFont(d_initialFontName);
    d_colours = initialColours ? *initialColours : d_initialColours;
    d_padding = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    d_vertAlignment = VF_BOTTOM_ALIGNED;
    d_imageSize = Size(0.0f, 0.0f);
    d_aspectLock = false;
}

RenderedString BasicRenderedStringParser::parse(const String& input, Font* initialFont,
                                                uchar fontSize, uint glyphType,
                                                const ColourRect* initialColours)
{
    initialiseDefaultState(initialFont, initialColours);
    d_fontSize = fontSize;
    d_glyphType = glyphType;

    RenderedString rs;
    String section;
    size_t pos = 0;
    while (pos < input.length())
    {
        const size_t tagStart = input.find(static_cast<utf32>('['), pos);
        if (tagStart == String::npos)
        {
            section += input.substr(pos);
            pos = input.length();
        }
        else if (tagStart == pos || input[tagStart - 1] != '\\')
        {
            section += input.substr(pos, tagStart - pos);
            const size_t tagEnd = input.find(static_cast<utf32>(']'), tagStart);
            if (tagEnd == String::npos)
            {
                // Kept as texts written for the stock toolkit show it: an unclosed '[' repeats
                // the text before it, then the rest follows verbatim ("ab[cd" shows
                // "abab[cd").
                section += input.substr(pos);
                pos = input.length();
            }
            else
            {
                appendRenderedText(rs, section);
                section.clear();
                pos = tagEnd + 1;
                processControlString(rs, input.substr(tagStart + 1, tagEnd - tagStart - 1));
                continue;
            }
        }
        else
        {
            // An escaped bracket: the backslash goes, the bracket is text.
            section += input.substr(pos, tagStart - pos - 1);
            section += static_cast<utf32>('[');
            pos = tagStart + 1;
            continue;
        }
        appendRenderedText(rs, section);
        section.clear();
    }
    return rs;
}

void BasicRenderedStringParser::appendRenderedText(RenderedString& rs, const String& text) const
{
    size_t pos = 0;
    while (pos < text.length())
    {
        const size_t lineFeed = text.find(static_cast<utf32>('\n'), pos);
        const size_t length = (lineFeed != String::npos ? lineFeed : text.length()) - pos;
        RenderedStringTextComponent component(text.substr(pos, length), d_font, d_fontSize,
                                              d_glyphType);
        component.setPadding(d_padding);
        component.setVerticalFormatting(d_vertAlignment);
        component.setColours(d_colours);
        component.setAspectLock(d_aspectLock);
        rs.appendComponent(component);
        if (lineFeed != String::npos)
            rs.appendLineBreak();
        pos += length + 1;
    }
}

void BasicRenderedStringParser::processControlString(RenderedString& rs, const String& control)
{
    if (control.find(static_cast<utf32>('=')) == String::npos)
    {
        logThroughRoute(String("BasicRenderedStringParser::processControlString: unable to make "
                               "sense of control string '") +
                        control + "'.  Ignoring!");
        return;
    }
    String name;
    String value;
    scanControl(control, MAX_TAG_PART, name, value);
    for (const TagEntry& entry : TagHandlers)
    {
        if (name == entry.name)
        {
            (this->*entry.handler)(rs, value);
            return;
        }
    }
    logThroughRoute(String("BasicRenderedStringParser::processControlString: unknown control "
                           "variable in string: '") +
                    name + "'.  Ignoring!");
}

void BasicRenderedStringParser::handleColour(RenderedString&, const String& value)
{
    d_colours.setColours(PropertyHelper::stringToColour(value));
}

void BasicRenderedStringParser::handleFont(RenderedString&, const String& value)
{
    d_font = findFont(value);
}

void BasicRenderedStringParser::handleImage(RenderedString& rs, const String& value)
{
    RenderedStringImageComponent component(PropertyHelper::stringToImage(value));
    component.setPadding(d_padding);
    component.setColours(d_colours);
    component.setVerticalFormatting(d_vertAlignment);
    component.setSize(d_imageSize);
    component.setAspectLock(d_aspectLock);
    rs.appendComponent(component);
}

void BasicRenderedStringParser::handleWindow(RenderedString& rs, const String& value)
{
    RenderedStringWidgetComponent component(value);
    component.setPadding(d_padding);
    component.setVerticalFormatting(d_vertAlignment);
    component.setAspectLock(d_aspectLock);
    rs.appendComponent(component);
}

void BasicRenderedStringParser::handleVertAlignment(RenderedString&, const String& value)
{
    if (value == "top")
        d_vertAlignment = VF_TOP_ALIGNED;
    else if (value == "bottom")
        d_vertAlignment = VF_BOTTOM_ALIGNED;
    else if (value == "centre")
        d_vertAlignment = VF_CENTRE_ALIGNED;
    else if (value == "stretch")
        d_vertAlignment = VF_STRETCHED;
    else
        logThroughRoute(
            String("BasicRenderedStringParser::handleVertAlignment: unknown vertical alignment '") +
            value + "'.  Ignoring!");
}

void BasicRenderedStringParser::handlePadding(RenderedString&, const String& value)
{
    d_padding = PropertyHelper::stringToRect(value);
}

void BasicRenderedStringParser::handleTopPadding(RenderedString&, const String& value)
{
    d_padding.d_top = PropertyHelper::stringToFloat(value);
}

void BasicRenderedStringParser::handleBottomPadding(RenderedString&, const String& value)
{
    d_padding.d_bottom = PropertyHelper::stringToFloat(value);
}

void BasicRenderedStringParser::handleLeftPadding(RenderedString&, const String& value)
{
    d_padding.d_left = PropertyHelper::stringToFloat(value);
}

void BasicRenderedStringParser::handleRightPadding(RenderedString&, const String& value)
{
    d_padding.d_right = PropertyHelper::stringToFloat(value);
}

void BasicRenderedStringParser::handleAspectLock(RenderedString&, const String& value)
{
    d_aspectLock = PropertyHelper::stringToBool(value);
}

void BasicRenderedStringParser::handleImageSize(RenderedString&, const String& value)
{
    d_imageSize = PropertyHelper::stringToSize(value);
}

void BasicRenderedStringParser::handleImageWidth(RenderedString&, const String& value)
{
    d_imageSize.d_width = PropertyHelper::stringToFloat(value);
}

void BasicRenderedStringParser::handleImageHeight(RenderedString&, const String& value)
{
    d_imageSize.d_height = PropertyHelper::stringToFloat(value);
}
} // namespace CEGUI
