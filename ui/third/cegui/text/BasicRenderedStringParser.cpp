/*
 * Turns text with bracketed tags into a RenderedString of text, image and window components. The
 * parser walks the input once: plain stretches go through appendSection to appendRenderedText,
 * which splits them at line feeds, and each closed tag goes to processControlString, which scans a
 * name and a quoted value and calls the handler the table gives for that name. Two handlers append
 * a component of their own; the others change member state such as font, colours, padding or
 * alignment. A component takes that state when it is appended, so a tag affects only what follows
 * it. The state starts afresh with each parse and lives in the object, so two parses must not
 * overlap on one parser.
 */
#include "ui/third/cegui/text/BasicRenderedStringParser.h"

#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringImageComponent.h"
#include "ui/third/cegui/text/RenderedStringTextComponent.h"
#include "ui/third/cegui/text/RenderedStringWidgetComponent.h"

#include <memory>

namespace CEGUI
{
namespace
{
/// The blanks a scanf whitespace directive skips.
bool isScanBlank(utf32 c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns `end` when only blanks are left, so callers test the position before they read a
// character there.
size_t skipBlanks(const String& text, size_t pos, size_t end)
{
    while (pos < end && isScanBlank(text[pos]))
        ++pos;
    return pos;
}

/// Where ` name = 'value` lies in the characters `begin` to `end` of `text`: the name runs to a
/// blank or '=', the value to the closing quote or the end of the tag; each part at most
/// `limit` characters. A part that cannot be read is left empty.
struct ControlParts
{
    // Positions count from the start of the whole text, not from the tag. An unread value keeps
    // start 0 and length 0, which reads as an empty text.
    size_t nameStart = 0;
    size_t nameLength = 0;
    size_t valueStart = 0;
    size_t valueLength = 0;
};

// For "[font = 'ab']" the caller passes begin 1 and end 12, the place of the ']'. The name is then
// 4 characters from 1 and the value 2 characters from 9.
ControlParts scanControl(const String& text, size_t begin, size_t end, size_t limit)
{
    ControlParts parts;
    size_t pos = skipBlanks(text, begin, end);
    parts.nameStart = pos;
    // Only a space or '=' ends the name; a tab or line feed inside it counts as part of it.
    while (pos < end && text[pos] != ' ' && text[pos] != '=' && pos - parts.nameStart < limit)
        ++pos;
    parts.nameLength = pos - parts.nameStart;
    if (parts.nameLength == 0)
        return parts;
    pos = skipBlanks(text, pos, end);
    if (pos >= end || text[pos] != '=')
        return parts;
    pos = skipBlanks(text, pos + 1, end);
    if (pos >= end || text[pos] != '\'')
        return parts;
    // The value starts behind the opening quote. It is recorded only from here on, so every
    // earlier return leaves it empty.
    const size_t valueStart = ++pos;
    // A missing closing quote is accepted, and a value longer than `limit` is cut there rather
    // than refused.
    while (pos < end && text[pos] != '\'' && pos - valueStart < limit)
        ++pos;
    parts.valueStart = valueStart;
    parts.valueLength = pos - valueStart;
    return parts;
}

/// Whether the `length` characters from `start` of `text` are the ASCII name `name`.
bool isName(const String& text, size_t start, size_t length, const char* name)
{
    const utf32* chars = text.ptr() + start;
    for (size_t i = 0; i < length; ++i)
    {
        // The end of `name` is tested first, so a longer text never reads past it: "image-size"
        // fails against "image" at index 5.
        if (name[i] == '\0' || chars[i] != static_cast<unsigned char>(name[i]))
            return false;
    }
    // Refuses a text that is only the beginning of the name, such as "image" against "image-size".
    return name[length] == '\0';
}

/// The first `c` from `begin` before `end`, or npos.
size_t findChar(const String& text, utf32 c, size_t begin, size_t end)
{
    const utf32* chars = text.ptr();
    for (size_t i = begin; i < end; ++i)
    {
        if (chars[i] == c)
            return i;
    }
    return String::npos;
}
} // namespace

// Searched from the top by whole name, so entries sharing a beginning may stand in any order.
// Names must be ASCII, since isName compares them byte by byte.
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

// The font is kept by name and looked up at each parse that is given no font, so it need not be
// defined yet.
BasicRenderedStringParser::BasicRenderedStringParser(const String& initialFontName,
                                                     const ColourRect& initialColours)
    : d_initialFontName(initialFontName), d_initialColours(initialColours)
{
}

// Gives null for an empty name, a missing font manager or an undefined font; get is called only
// once isDefined has agreed.
Font* BasicRenderedStringParser::findFont(const String& name)
{
    if (name.empty())
        return nullptr;
    const FontManager* fonts = FontManager::getSingletonPtr();
    return fonts && fonts->isDefined(name) ? &fonts->get(name) : nullptr;
}

// Clears what the tags of an earlier parse left behind. A font or colours given by the caller win
// over those from the constructor.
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

// In "ab[font='F']cd" the tag opens at 2 and closes at 11: "ab" is appended with the old font,
// characters 3 to 10 are handled as the control string, and "cd" follows from 12 with the new
// font.
RenderedString BasicRenderedStringParser::parse(const String& input, Font* initialFont,
                                                uchar fontSize, uint glyphType,
                                                const ColourRect* initialColours)
{
    initialiseDefaultState(initialFont, initialColours);
    d_fontSize = fontSize;
    d_glyphType = glyphType;

    RenderedString rs;
    // The text of escaped brackets gathered until the next tag or the end; empty otherwise,
    // and then text goes from the input to its components directly.
    String section;
    size_t pos = 0;
    while (pos < input.length())
    {
        const size_t tagStart = input.find(static_cast<utf32>('['), pos);
        if (tagStart == String::npos)
        {
            appendSection(rs, section, input, pos, input.length());
            pos = input.length();
        }
        else if (tagStart == pos || input[tagStart - 1] != '\\')
        {
            // The first ']' closes the tag even inside quotes, so a value cannot contain one.
            const size_t tagEnd = input.find(static_cast<utf32>(']'), tagStart);
            if (tagEnd == String::npos)
            {
                // Kept as texts written for the stock toolkit show it: an unclosed '[' repeats
                // the text before it, then the rest follows verbatim ("ab[cd" shows
                // "abab[cd").
                section += input.substr(pos, tagStart - pos);
                section += input.substr(pos);
                pos = input.length();
                // The range is empty because the rest is already in `section`, which holds at
                // least the '[' and so is sure to be flushed.
                appendSection(rs, section, input, pos, pos);
            }
            else
            {
                // The text before the tag must be appended first, or it would take the state the
                // tag is about to set.
                appendSection(rs, section, input, pos, tagStart);
                pos = tagEnd + 1;
                processControlString(rs, input, tagStart + 1, tagEnd);
            }
        }
        else
        {
            // An escaped bracket: the backslash goes, the bracket is text.
            section += input.substr(pos, tagStart - pos - 1);
            section += static_cast<utf32>('[');
            // Continuing behind the bracket keeps it from being found again as a tag. "a\[b"
            // gathers "a[" here, and the last piece adds "b" to give "a[b".
            pos = tagStart + 1;
        }
    }
    return rs;
}

// Appends the gathered section followed by the input from `begin` to `end` as one text, and leaves
// `section` empty for the next run.
void BasicRenderedStringParser::appendSection(RenderedString& rs, String& section,
                                              const String& input, size_t begin, size_t end) const
{
    if (section.empty())
    {
        appendRenderedText(rs, input, begin, end);
        return;
    }
    section += input.substr(begin, end - begin);
    appendRenderedText(rs, section, 0, section.length());
    section.clear();
}

// Makes one component per line, with a break after each line feed. "a\n\nb" gives "a", a break, an
// empty component, a break and "b"; an empty range adds nothing.
void BasicRenderedStringParser::appendRenderedText(RenderedString& rs, const String& text,
                                                   size_t begin, size_t end) const
{
    size_t pos = begin;
    while (pos < end)
    {
        const size_t lineFeed = findChar(text, '\n', pos, end);
        const size_t length = (lineFeed != String::npos ? lineFeed : end) - pos;
        // The component reads its characters where they lie in `text`, which it shares.
        auto component = std::make_unique<RenderedStringTextComponent>(text, pos, length, d_font,
                                                                       d_fontSize, d_glyphType);
        component->setPadding(d_padding);
        component->setVerticalFormatting(d_vertAlignment);
        component->setColours(d_colours);
        component->setAspectLock(d_aspectLock);
        rs.appendComponent(std::move(component));
        if (lineFeed != String::npos)
            rs.appendLineBreak();
        // Steps over the line feed too; on the last line this passes `end` and stops the loop.
        pos += length + 1;
    }
}

// Builds the string on the first call only, so handlers may call it repeatedly. The reference is
// good only as long as this TagValue, which lasts for one tag.
const String& BasicRenderedStringParser::TagValue::text() const
{
    if (!d_textMade)
    {
        d_text = String(d_input, d_start, d_length);
        d_textMade = true;
    }
    return d_text;
}

// Copies the value into the object's own buffer for the char-based converters. Returns null at the
// first non-ASCII character, and the caller then uses text(); an empty value gives an empty
// string, not null.
const char* BasicRenderedStringParser::TagValue::ascii() const
{
    // The value is at most MAX_TAG_PART characters, so it always fits.
    const utf32* chars = d_input.ptr() + d_start;
    for (size_t i = 0; i < d_length; ++i)
    {
        if (chars[i] >= 0x80)
            return nullptr;
        d_ascii[i] = static_cast<char>(chars[i]);
    }
    d_ascii[d_length] = '\0';
    return d_ascii;
}

// The range excludes both brackets. A known name runs its handler even when no value could be
// read, and the handler then sees an empty text.
void BasicRenderedStringParser::processControlString(RenderedString& rs, const String& input,
                                                     size_t begin, size_t end)
{
    // A tag without '=', such as "[b]", is logged and dropped; it does not appear as text.
    if (findChar(input, '=', begin, end) == String::npos)
    {
        logThroughRoute(String("BasicRenderedStringParser::processControlString: unable to make "
                               "sense of control string '") +
                        input.substr(begin, end - begin) + "'.  Ignoring!");
        return;
    }
    const ControlParts parts = scanControl(input, begin, end, MAX_TAG_PART);
    const TagValue value(input, parts.valueStart, parts.valueLength);
    for (const TagEntry& entry : TagHandlers)
    {
        if (isName(input, parts.nameStart, parts.nameLength, entry.name))
        {
            (this->*entry.handler)(rs, value);
            return;
        }
    }
    // An empty name, as in "[='x']", matches no entry and ends up here too.
    logThroughRoute(String("BasicRenderedStringParser::processControlString: unknown control "
                           "variable in string: '") +
                    input.substr(parts.nameStart, parts.nameLength) + "'.  Ignoring!");
}

void BasicRenderedStringParser::handleColour(RenderedString&, const TagValue& value)
{
    const char* ascii = value.ascii();
    d_colours.setColours(ascii ? PropertyHelper::utf8ToColour(ascii)
                               : PropertyHelper::stringToColour(value.text()));
}

// An unknown or empty name sets a null font for the following text; neither the previous nor the
// initial font is kept.
void BasicRenderedStringParser::handleFont(RenderedString&, const TagValue& value)
{
    d_font = findFont(value.text());
}

// Size, colours and padding come from earlier tags, so "image-size" has to precede the "image" it
// is meant for.
void BasicRenderedStringParser::handleImage(RenderedString& rs, const TagValue& value)
{
    auto component =
        std::make_unique<RenderedStringImageComponent>(PropertyHelper::stringToImage(value.text()));
    component->setPadding(d_padding);
    component->setColours(d_colours);
    component->setVerticalFormatting(d_vertAlignment);
    component->setSize(d_imageSize);
    component->setAspectLock(d_aspectLock);
    rs.appendComponent(std::move(component));
}

// The component receives the value as text; no window is looked up here. Colours and image size
// are not passed on.
void BasicRenderedStringParser::handleWindow(RenderedString& rs, const TagValue& value)
{
    auto component = std::make_unique<RenderedStringWidgetComponent>(value.text());
    component->setPadding(d_padding);
    component->setVerticalFormatting(d_vertAlignment);
    component->setAspectLock(d_aspectLock);
    rs.appendComponent(std::move(component));
}

// The comparison is exact, including case. An unknown word is logged and the previous alignment
// stays.
void BasicRenderedStringParser::handleVertAlignment(RenderedString&, const TagValue& value)
{
    if (value.text() == "top")
        d_vertAlignment = VF_TOP_ALIGNED;
    else if (value.text() == "bottom")
        d_vertAlignment = VF_BOTTOM_ALIGNED;
    else if (value.text() == "centre")
        d_vertAlignment = VF_CENTRE_ALIGNED;
    else if (value.text() == "stretch")
        d_vertAlignment = VF_STRETCHED;
    else
        logThroughRoute(
            String("BasicRenderedStringParser::handleVertAlignment: unknown vertical alignment '") +
            value.text() + "'.  Ignoring!");
}

// Replaces all four sides, so a tag for a single side has to come after this one to have effect.
void BasicRenderedStringParser::handlePadding(RenderedString&, const TagValue& value)
{
    const char* ascii = value.ascii();
    d_padding =
        ascii ? PropertyHelper::utf8ToRect(ascii) : PropertyHelper::stringToRect(value.text());
}

// Changes one side and keeps the other three, as do the three handlers below.
void BasicRenderedStringParser::handleTopPadding(RenderedString&, const TagValue& value)
{
    d_padding.d_top = PropertyHelper::stringToFloat(value.text());
}

void BasicRenderedStringParser::handleBottomPadding(RenderedString&, const TagValue& value)
{
    d_padding.d_bottom = PropertyHelper::stringToFloat(value.text());
}

void BasicRenderedStringParser::handleLeftPadding(RenderedString&, const TagValue& value)
{
    d_padding.d_left = PropertyHelper::stringToFloat(value.text());
}

void BasicRenderedStringParser::handleRightPadding(RenderedString&, const TagValue& value)
{
    d_padding.d_right = PropertyHelper::stringToFloat(value.text());
}

// Holds for text, image and window components alike until another such tag or the next parse.
void BasicRenderedStringParser::handleAspectLock(RenderedString&, const TagValue& value)
{
    d_aspectLock = PropertyHelper::stringToBool(value.text());
}

void BasicRenderedStringParser::handleImageSize(RenderedString&, const TagValue& value)
{
    d_imageSize = PropertyHelper::stringToSize(value.text());
}

// Keeps the height set so far, or 0 if no tag has set one; handleImageHeight does the same with
// the width.
void BasicRenderedStringParser::handleImageWidth(RenderedString&, const TagValue& value)
{
    d_imageSize.d_width = PropertyHelper::stringToFloat(value.text());
}

void BasicRenderedStringParser::handleImageHeight(RenderedString&, const TagValue& value)
{
    d_imageSize.d_height = PropertyHelper::stringToFloat(value.text());
}
} // namespace CEGUI
