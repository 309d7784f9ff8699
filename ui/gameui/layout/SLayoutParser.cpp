#include "ui/gameui/layout/SLayoutParser.h"

#include "engine/base/codec/SRegexp.h"
#include "ui/gameui/layout/SLayoutElement.h"
#include "ui/gameui/layout/SLayoutSeg.h"
#include "ui/gameui/layout/SLayoutSegList.h"
#include "ui/third/cegui/base/LogRoute.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// In the order of the parser's Pattern values. Every pattern is caseless and
// dot-all; the tag names are not looked at except "Seg". The attributes of a
// tag are split by hand instead (SplitAttributes): their pattern
// "(\s.*?\s*=\s*[^\s>]*)" backtracks cubically on a tag of many blanks.
const char* const MARKUP_PATTERNS[] = {
    "(<.*?>.*?</.*?>)",
    "(<.*?>)(.*)(</.*>$)",
    "<(.*?)\\s+.*>.*</.*>",
    "(<Seg.*?>.*?</Seg>)",
};

// The whitespace of the patterns' "\s" (no locale: bytes above 127 are none).
bool IsPatternSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

SLayoutParser& SLayoutParser::Instance()
{
    static SLayoutParser parser;
    return parser;
}

SLayoutParser::SLayoutParser()
{
    for (int i = 0; i < PATTERN_COUNT; ++i)
        m_Patterns[i].reset(SRegexp::Create(MARKUP_PATTERNS[i]));
}

SLayoutParser::~SLayoutParser() = default;

void SLayoutParser::Parse(const char* markup, SLayoutSegList& list) const
{
    if (markup == nullptr)
        return;
    const size_t length = std::strlen(markup);
    // Chat text reaches the parser: a bound on the input keeps every pattern's
    // work bounded as well.
    if (length > MAX_MARKUP)
    {
        const std::string line = "layout markup too long: " + std::to_string(length) + " bytes";
        CEGUI::logThroughRoute(line.c_str());
        return;
    }
    std::vector<std::string> parts;
    m_Patterns[TAG_CONTENT_CLOSE]->MatchAll(std::string(markup, length), parts);
    if (parts.size() < 3)
        return;
    std::vector<std::string> attributes;
    SplitAttributes(parts[0], attributes);
    for (const std::string& attribute : attributes)
        list.SetAttribute(attribute);
    const std::string& content = parts[1];
    if (m_Patterns[GATE]->Match(content.c_str()) == 0)
        return;
    std::vector<std::string> segments;
    m_Patterns[SEGMENTS]->MatchAll(content, segments);
    for (const std::string& text : segments)
    {
        SLayoutSeg seg;
        ParseSeg(text, seg);
        list.AddSeg(seg);
    }
}

void SLayoutParser::ParseSeg(const std::string& text, SLayoutSeg& seg) const
{
    std::vector<std::string> parts;
    m_Patterns[TAG_CONTENT_CLOSE]->MatchAll(text, parts);
    if (parts.size() < 3)
        return;
    std::vector<std::string> attributes;
    SplitAttributes(parts[0], attributes);
    for (const std::string& attribute : attributes)
        seg.SetAttribute(attribute);
    std::vector<std::string> elements;
    m_Patterns[ELEMENTS]->MatchAll(parts[1], elements);
    for (const std::string& element : elements)
        ParseElem(element, seg);
}

void SLayoutParser::ParseElem(const std::string& text, SLayoutSeg& seg) const
{
    std::vector<std::string> parts;
    m_Patterns[TAG_CONTENT_CLOSE]->MatchAll(text, parts);
    if (parts.size() < 3)
        return;
    SLayoutElement elem;
    std::vector<std::string> attributes;
    SplitAttributes(parts[0], attributes);
    for (const std::string& attribute : attributes)
        elem.SetAttribute(attribute);
    elem.SetAnsiContent(parts[1].c_str());
    seg.AddElem(elem);
}

void SLayoutParser::SplitAttributes(const std::string& tag, std::vector<std::string>& out)
{
    const size_t size = tag.size();
    size_t from = 0;
    while (from < size)
    {
        // A match starts at the first whitespace; the lazy part before "=" then
        // reaches the first "=" behind it. Without one, no later start has one.
        size_t start = from;
        while (start < size && !IsPatternSpace(tag[start]))
            ++start;
        if (start == size)
            return;
        const size_t equals = tag.find('=', start + 1);
        if (equals == std::string::npos)
            return;
        size_t end = equals + 1;
        while (end < size && IsPatternSpace(tag[end]))
            ++end;
        while (end < size && !IsPatternSpace(tag[end]) && tag[end] != '>')
            ++end;
        out.push_back(tag.substr(start, end - start));
        from = end;
    }
}

int SLayoutParser::ParseGlyphType(const std::string& value)
{
    static const char* const names[] = {"boldnormal", "bordered", "boldbordered", "shadowed",
                                        "boldshadowed"};
    for (int i = 0; i < 5; ++i)
    {
        if (value == names[i])
            return i + 1;
    }
    return 0;
}
