#include <cstring>
#include <string>

#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/layout/SScanFormat.h"
#include "ui/gameui/layout/SUILableParser.h"
#include "ui/gameui/layout/SUILableType.h"

// A tag text as the scripts hand it to the tag scanner, optionally after a
// script set a filter. The first byte chooses the filter's type (none, or one
// of the four filtered types); the rest is the tag text, then, after the
// first zero byte when a type was chosen, the filter. The type and content must stay within their
// bounds, and a filter the scanner cannot use must act as none.
namespace fuzz_tag_markup
{
const int FILTERED_TYPES[] = {SLT_Script, SLT_Skill, SLT_ColorText, SLT_TextUserFunc};

void ClearFilters()
{
    for (int type : FILTERED_TYPES)
        SUILableParser::Instance().SetFilter(type, "");
}

size_t ContentLimit(int type)
{
    switch (type)
    {
    case SLT_Map:
    case SLT_Script:
    case SLT_Skill:
    case SLT_TextUserFunc:
        return 511;
    case SLT_Player:
    case SLT_Function:
        return SUILableParser::MAX_TEXT - 3; // "<", a key byte, "="
    default:
        return 1023; // the longest text a tag ever stores
    }
}

struct Result
{
    int type;
    int data[6];
    std::string content;

    bool operator==(const Result& other) const
    {
        return type == other.type && std::memcmp(data, other.data, sizeof(data)) == 0 &&
               content == other.content;
    }
};

Result Scan(const std::string& text)
{
    const SUILableInfo& info = SUILableParser::Instance().ParseText(text);
    Result result{info.m_Type, {}, info.m_Content};
    std::memcpy(result.data, info.m_Data, sizeof(result.data));
    return result;
}

// Whether the scanner would take `filter` in place of the type's default.
bool Usable(int type, const std::string& filter)
{
    const char* standard = type == SLT_Script      ? "%[^|]%*[| ]%d|%8X|%d|%d|%d"
                           : type == SLT_Skill     ? "%[^|]%*[| ]%d|%d"
                           : type == SLT_ColorText ? "%[^|]%*[| ]%8X|%d"
                                                   : "%[^|]%*[| ]%d|%d|%d|%d";
    SScanFormat defaults;
    defaults.Compile(standard);
    SScanFormat custom;
    return !filter.empty() && custom.Compile(filter) && custom.FitsWithin(defaults);
}
} // namespace fuzz_tag_markup

TFUZZ_TARGET(tag_markup)
{
    if (size == 0)
        return;
    const int choice = data[0] % 5;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Without a filter the whole rest is the text, zero bytes and all.
    const size_t zero = choice == 0 ? std::string::npos : rest.find('\0');
    const std::string text = rest.substr(0, zero);
    const std::string filter = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
    fuzz_tag_markup::ClearFilters();
    // The same text with no filter, from the same starting content.
    SUILableParser::Instance().ParseText("<PL=start>");
    const fuzz_tag_markup::Result plain = fuzz_tag_markup::Scan(text);
    SUILableParser::Instance().ParseText("<PL=start>");
    if (choice > 0)
        SUILableParser::Instance().SetFilter(fuzz_tag_markup::FILTERED_TYPES[choice - 1], filter);
    const fuzz_tag_markup::Result result = fuzz_tag_markup::Scan(text);
    TFUZZ_CHECK(result.type >= SLT_None && result.type < SLT_Num && result.type != 13);
    TFUZZ_CHECK(result.content.size() <= fuzz_tag_markup::ContentLimit(result.type));
    if (choice == 0 ||
        !fuzz_tag_markup::Usable(fuzz_tag_markup::FILTERED_TYPES[choice - 1], filter) ||
        plain.type != fuzz_tag_markup::FILTERED_TYPES[choice - 1])
        TFUZZ_CHECK(result == plain);
    else
        TFUZZ_CHECK(result.type == plain.type);
    fuzz_tag_markup::ClearFilters();
}
