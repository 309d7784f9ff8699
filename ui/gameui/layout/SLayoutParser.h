#pragma once

#include <memory>
#include <string>
#include <vector>

class SLayoutElement;
class SLayoutSeg;
class SLayoutSegList;
class SRegexp;

/// Turns layout markup into a layout's segment list. Never reports an error: what does not fit
/// the format is skipped. The one instance holds only the compiled patterns, so calls keep no
/// state between them. UI thread only (the instance itself may be first reached from any).
class SLayoutParser
{
public:
    /// The longest markup read, in bytes; longer markup is refused whole.
    static constexpr size_t MAX_MARKUP = 64 * 1024;

    /// The parser, built on first use.
    static SLayoutParser& Instance();
    ~SLayoutParser();
    SLayoutParser(const SLayoutParser&) = delete;
    SLayoutParser& operator=(const SLayoutParser&) = delete;

    /// Fills `list` (reset by the caller) from `markup`; null or over-long markup leaves it.
    void Parse(const char* markup, SLayoutSegList& list) const;
    /// Fills `seg` from one segment text.
    void ParseSeg(const std::string& text, SLayoutSeg& seg) const;
    /// Appends to `seg` the element of one element text, when it is one.
    void ParseElem(const std::string& text, SLayoutSeg& seg) const;
    /// Appends to `out` the attribute texts of an opening tag: from each whitespace, through the
    /// first "=" after it (with the whitespace around it), through the value up to whitespace or
    /// ">"; each next search starts where the previous text ended. Linear in the tag's length.
    static void SplitAttributes(const std::string& tag, std::vector<std::string>& out);
    /// The glyph type named by `value` (0 for unknown names).
    static int ParseGlyphType(const std::string& value);

private:
    SLayoutParser();

    enum Pattern
    {
        ELEMENTS,
        TAG_CONTENT_CLOSE,
        GATE,
        SEGMENTS,
        PATTERN_COUNT,
    };

    std::unique_ptr<SRegexp> m_Patterns[PATTERN_COUNT];
};
