#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"
#include "ui/third/cegui/text/RenderedStringParser.h"

namespace CEGUI
{
/// The markup parser: text with control tags `[name='value']` that change the font, colours,
/// padding, vertical alignment and image size of what follows, and append images and placed
/// windows. `\[` is a literal bracket. Tags it cannot read are logged and ignored. Every parse
/// starts from the initial state. UI thread only.
class BasicRenderedStringParser : public RenderedStringParser
{
public:
    /// The longest tag name and value read, in characters; the rest is cut off.
    static constexpr size_t MAX_TAG_PART = 127;

    /// Initial font: none (the System's default at draw time); initial colours: white.
    BasicRenderedStringParser();
    BasicRenderedStringParser(const String& initialFontName, const ColourRect& initialColours);

    RenderedString parse(const String& input, Font* initialFont, uchar fontSize, uint glyphType,
                         const ColourRect* initialColours) override;

    const String& getInitialFontName() const { return d_initialFontName; }
    void setInitialFontName(const String& name) { d_initialFontName = name; }
    const ColourRect& getInitialColours() const { return d_initialColours; }
    void setInitialColours(const ColourRect& colours) { d_initialColours = colours; }

private:
    /// A tag's value: its place in the parsed text, made into a string only when a handler
    /// needs one.
    class TagValue
    {
    public:
        TagValue(const String& input, size_t start, size_t length)
            : d_input(input), d_start(start), d_length(length)
        {
        }
        TagValue(const TagValue&) = delete;
        TagValue& operator=(const TagValue&) = delete;
        /// The value as a string.
        const String& text() const;
        /// The value's UTF-8 text (what its string's `c_str` gives) when it is all ASCII, else
        /// null.
        const char* ascii() const;

    private:
        const String& d_input;
        size_t d_start;
        size_t d_length;
        mutable String d_text;
        mutable bool d_textMade = false;
        mutable char d_ascii[MAX_TAG_PART + 1];
    };

    using TagHandler = void (BasicRenderedStringParser::*)(RenderedString&, const TagValue&);
    struct TagEntry
    {
        const char* name;
        TagHandler handler;
    };
    static const TagEntry TagHandlers[];

    void initialiseDefaultState(Font* initialFont, const ColourRect* initialColours);
    /// Text components for the characters `begin` to `end` of `text`, a line break at each
    /// line feed.
    void appendRenderedText(RenderedString& rs, const String& text, size_t begin, size_t end) const;
    /// The text gathered in `section` followed by the characters `begin` to `end` of
    /// `input`, as text components; `section` is emptied.
    void appendSection(RenderedString& rs, String& section, const String& input, size_t begin,
                       size_t end) const;
    /// Reads `name = 'value'` from the characters `begin` to `end` of `input` and runs the
    /// tag's handler; logs what it cannot use.
    void processControlString(RenderedString& rs, const String& input, size_t begin, size_t end);
    /// The font called `name`, or null (the System's default at draw time).
    static Font* findFont(const String& name);

    void handleColour(RenderedString& rs, const TagValue& value);
    void handleFont(RenderedString& rs, const TagValue& value);
    void handleImage(RenderedString& rs, const TagValue& value);
    void handleWindow(RenderedString& rs, const TagValue& value);
    void handleVertAlignment(RenderedString& rs, const TagValue& value);
    void handlePadding(RenderedString& rs, const TagValue& value);
    void handleTopPadding(RenderedString& rs, const TagValue& value);
    void handleBottomPadding(RenderedString& rs, const TagValue& value);
    void handleLeftPadding(RenderedString& rs, const TagValue& value);
    void handleRightPadding(RenderedString& rs, const TagValue& value);
    void handleAspectLock(RenderedString& rs, const TagValue& value);
    void handleImageSize(RenderedString& rs, const TagValue& value);
    void handleImageWidth(RenderedString& rs, const TagValue& value);
    void handleImageHeight(RenderedString& rs, const TagValue& value);

    String d_initialFontName;
    ColourRect d_initialColours{colour(0xFFFFFFFF)};

    // The state of the parse under way.
    Font* d_font = nullptr;
    uchar d_fontSize = 10;
    uint d_glyphType = 0;
    ColourRect d_colours{colour(0xFFFFFFFF)};
    Rect d_padding{0.0f, 0.0f, 0.0f, 0.0f};
    VerticalFormatting d_vertAlignment = VF_BOTTOM_ALIGNED;
    Size d_imageSize{0.0f, 0.0f};
    bool d_aspectLock = false;
};
} // namespace CEGUI
