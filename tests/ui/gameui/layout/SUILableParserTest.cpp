/*
 * Tests the parser that turns a tag such as <I=1|2> into a type, six numbers and a text. One
 * shared parser instance fills one record, and ParseText returns a reference to it, so a later
 * parse changes what an earlier reference shows. Type and numbers start afresh with each parse,
 * while the text stays unless the tag's format has a text field; many cases therefore set a known
 * text first. Filters can replace the format of some types, and the fixture clears them around
 * each case.
 */
#include "ui/gameui/layout/SUILableParser.h"

#include "tools/TTagDump.h"
#include "ui/gameui/layout/SUILableType.h"

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace
{
// SLT_Item is listed because a case sets a filter for it, although parsing an item never consults
// one.
const int FILTER_TYPES[] = {SLT_Script, SLT_Skill, SLT_ColorText, SLT_TextUserFunc, SLT_Item};

// Filters outlive a scan: every case starts and ends without any.
class SUILableParserTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearFilters(); }
    void TearDown() override { ClearFilters(); }

    static void ClearFilters()
    {
        for (int type : FILTER_TYPES)
            SUILableParser::Instance().SetFilter(type, "");
    }

    static const SUILableInfo& Parse(const std::string& text)
    {
        return SUILableParser::Instance().ParseText(text);
    }

    // Sets a known content first, so that a case shows whether the scan wrote it.
    static void PresetContent(const std::string& content) { Parse("<PL=" + content + ">"); }
};

// One tag and the record it must leave; numbers not listed in data are expected to be 0.
struct TagCase
{
    std::string text;
    int type;
    std::array<uint32_t, 6> data;
    std::string content; // "preset": the scan kept the content
};

void ExpectTag(const TagCase& c, const SUILableInfo& info)
{
    SCOPED_TRACE(c.text);
    EXPECT_EQ(info.m_Type, c.type);
    // The numbers are compared as unsigned, so negative ones appear in the tables as their 32-bit
    // pattern, for example -3 as 4294967293.
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(info.GetDataAsUInt(i), c.data[i]) << "number " << i;
    EXPECT_EQ(info.m_Content, c.content);
}

TEST_F(SUILableParserTest, GrammarFindsKeyAndPayload)
{
    // "<I=" plus 1019 zeros plus "9>" is exactly 1024 bytes; one more 9 makes 1025.
    const std::string pad(1024 - 5, '0');
    // A key needs at least one < or blank before it, so "I=7" is no tag, while repeated ones and a
    // repeated = are accepted. An empty payload or a blank between key and = gives no type. A
    // known key with an unreadable number keeps its type: "<C=abc>" is still a countenance with
    // zeros, and "<I=4|x|6>" keeps only the 4.
    const TagCase cases[] = {
        {"<I=1|2|3|4|5|6>", SLT_Item, {1, 2, 3, 4, 5, 6}, "preset"},
        {" I=7", SLT_Item, {7}, "preset"},
        {"<<I=7>", SLT_Item, {7}, "preset"},
        {"< <  I=7>", SLT_Item, {7}, "preset"},
        {"<I==7>", SLT_Item, {7}, "preset"},
        {"<Q=12>rest of the line", SLT_Quest, {12}, "preset"},
        {"I=7", SLT_None, {}, "preset"},
        {"<I =7>", SLT_None, {}, "preset"},
        {"<I=>", SLT_None, {}, "preset"},
        {"<I=", SLT_None, {}, "preset"},
        {"<I>", SLT_None, {}, "preset"},
        {"<=7>", SLT_None, {}, "preset"},
        {"<X=1>", SLT_None, {}, "preset"},
        {"<Sc=1>", SLT_None, {}, "preset"},
        {"<i=1>", SLT_None, {}, "preset"},
        {"", SLT_None, {}, "preset"},
        {"<<<", SLT_None, {}, "preset"},
        {"<I" + std::string(1, '\0') + "=1>", SLT_None, {}, "preset"},
        // 1,024 bytes are scanned, 1,025 are not.
        {"<I=" + pad + "9>", SLT_Item, {9}, "preset"},
        {"<I=" + pad + "99>", SLT_None, {}, "preset"},
        {"<N=-3>", SLT_Npc, {4294967293u}, "preset"},
        {"<C=99999999999>", SLT_Countenance, {2147483647u}, "preset"},
        {"<C=-99999999999>", SLT_Countenance, {2147483648u}, "preset"},
        {"<C=abc>", SLT_Countenance, {}, "preset"},
        {"<I=4|x|6>", SLT_Item, {4}, "preset"},
        {"<P=1|2|3|4|5>", SLT_Position, {1, 2, 3, 4}, "preset"},
        {"<SND= 8>", SLT_Sound, {8}, "preset"},
    };
    for (const TagCase& c : cases)
    {
        PresetContent("preset");
        ExpectTag(c, Parse(c.text));
    }
}

TEST_F(SUILableParserTest, PayloadsFillTextAndNumbersInTheirOrder)
{
    const std::string longSkill(600, 'k');
    const std::string longColour(1100, 'c');
    // A map text ends at the first blank, and a tag type with a text field empties the old text
    // even if none is found. In "<CT=Hi|0x12345678|1>" eight characters give 0x123456, and the
    // leftover 78 stands where a bar is needed, so the second number stays 0. "<SC=|1|2>" stops at
    // once because the text needs at least one character. A payload ends at the first > or at the
    // end of the input, and a skill name beyond 511 bytes is cut but read fully, so its numbers
    // still arrive.
    const TagCase cases[] = {
        {"<M=3|7|Town Square>", SLT_Map, {3, 7}, "Town"},
        {"<M=3|7>", SLT_Map, {3, 7}, ""},
        {"<CT=Hello|FF00FF00|2>", SLT_ColorText, {4278255360u, 2}, "Hello"},
        {"<CT=Hi|0x12345678|1>", SLT_ColorText, {0x123456u, 0}, "Hi"},
        {"<CT=Hi|0x|5>", SLT_ColorText, {0, 0}, "Hi"},
        {"<URL=http://x|1a|FFFFFFFF>", SLT_URL, {0x1Au, 0xFFFFFFFFu}, "http://x"},
        {"<S=Fire bolt>", SLT_Skill, {}, "Fire bolt"},
        {"<S=abc", SLT_Skill, {}, "abc"},
        {"<S=Bolt| |  3|4>", SLT_Skill, {3, 4}, "Bolt"},
        {"<SC=|1|2>", SLT_Script, {}, ""},
        {"<SC=Go  ||5|00FF00FF|1|2|3>", SLT_Script, {5, 16711935u, 1, 2, 3}, "Go  "},
        {"<TUF=f|1|2|3|4|5>", SLT_TextUserFunc, {1, 2, 3, 4}, "f"},
        {"<PL=Some Name|x>", SLT_Player, {}, "Some Name|x"},
        {"<FUN=a>b>", SLT_Function, {}, "a"},
        {"<FUN=call(1, 2)", SLT_Function, {}, "call(1, 2)"},
        {"<S=" + longSkill + "|1|2>", SLT_Skill, {1, 2}, longSkill.substr(0, 511)},
        {"<S=" + longSkill + " tail>", SLT_Skill, {}, longSkill.substr(0, 511)},
        {"<CT=" + longColour + ">", SLT_None, {}, "preset"},
        {"<CT=" + longColour.substr(0, 1017) + ">", SLT_ColorText, {}, longColour.substr(0, 1017)},
    };
    for (const TagCase& c : cases)
    {
        PresetContent("preset");
        ExpectTag(c, Parse(c.text));
    }
}

TEST_F(SUILableParserTest, ShortTextLimitsCutTheContent)
{
    // The longest coloured-text and address payloads stay within their limits whole.
    EXPECT_EQ(Parse("<CT=" + std::string(1019, 'u') + ">").m_Content.size(), 1019u);
    // Five bytes of key, 1018 of text and the closing > make 1024, the longest input that is
    // scanned. Coloured text has a shorter key and so reaches 1019, while map, script and user
    // function texts are cut at 511.
    const std::string url = "<URL=" + std::string(1018, 'u') + ">";
    EXPECT_EQ(Parse(url).m_Content.size(), 1018u);
    EXPECT_EQ(Parse("<M=1|2|" + std::string(900, 'm') + ">").m_Content.size(), 511u);
    EXPECT_EQ(Parse("<SC=" + std::string(900, 's') + ">").m_Content.size(), 511u);
    EXPECT_EQ(Parse("<TUF=" + std::string(900, 't') + ">").m_Content.size(), 511u);
    EXPECT_EQ(Parse("<PL=" + std::string(1019, 'p') + ">").m_Content.size(), 1019u);
}

TEST_F(SUILableParserTest, TagsWithoutTextKeepThePreviousContent)
{
    Parse("<M=1|2|Town>");
    const SUILableInfo& info = Parse("<I=5>");
    EXPECT_EQ(info.m_Type, SLT_Item);
    EXPECT_EQ(info.m_Content, "Town");
    // An unknown key changes the type to none but leaves the text of the earlier map tag.
    EXPECT_EQ(Parse("<X=1>").m_Content, "Town");
    // The same address proves that there is one record; copy what must outlast the next parse.
    EXPECT_EQ(&Parse("<Q=1>"), &info);
}

TEST_F(SUILableParserTest, DataReadsOutsideTheSixNumbers)
{
    const SUILableInfo& info = Parse("<I=-1|2|3|4|5|-6>");
    EXPECT_EQ(info.GetDataAsUInt(0), 4294967295u);
    EXPECT_EQ(info.GetDataAsInt(0), -1);
    EXPECT_EQ(info.GetDataAsInt(5), -6);
    // Index 6 is the first one outside. The unsigned read answers 0 and the signed read -1, so
    // neither can be told apart from a stored number of that value.
    EXPECT_EQ(info.GetDataAsUInt(6), 0u);
    EXPECT_EQ(info.GetDataAsInt(6), -1);
    EXPECT_EQ(info.GetDataAsUInt(4000000000u), 0u);
    EXPECT_EQ(info.GetDataAsInt(4000000000u), -1);

    SUILableInfo fresh;
    fresh.m_Content = "kept";
    fresh.m_Data[3] = 9;
    fresh.m_Type = SLT_Map;
    fresh.Reset();
    EXPECT_EQ(fresh.m_Type, SLT_None);
    EXPECT_EQ(fresh.m_Data[3], 0);
    // Reset clears type and numbers only, which is how a text can carry over from tag to tag.
    EXPECT_EQ(fresh.m_Content, "kept");
}

TEST_F(SUILableParserTest, FilterReplacesTheFormatOfItsTypeOnly)
{
    SUILableParser& parser = SUILableParser::Instance();
    EXPECT_EQ(parser.GetFilter(SLT_Skill), "");
    // The filter has one text and two numbers, the kinds that a skill stores, so it takes the
    // place of the default format.
    parser.SetFilter(SLT_Skill, "%[^,],%d,%d");
    EXPECT_EQ(parser.GetFilter(SLT_Skill), "%[^,],%d,%d");
    const SUILableInfo& info = Parse("<S=Bolt,3,4>");
    EXPECT_EQ(info.m_Type, SLT_Skill);
    EXPECT_EQ(info.m_Content, "Bolt");
    EXPECT_EQ(info.m_Data[0], 3);
    EXPECT_EQ(info.m_Data[1], 4);

    parser.SetFilter(SLT_Skill, "");
    // The default format ends the text only at a bar, so the commas become part of the name.
    EXPECT_EQ(Parse("<S=Bolt,3,4>").m_Content, "Bolt,3,4");
    EXPECT_EQ(Parse("<S=Bolt|3|4>").m_Data[1], 4);

    parser.SetFilter(SLT_Item, "%d,%d");
    EXPECT_EQ(parser.GetFilter(SLT_Item), "%d,%d");
    // The item filter is stored and can be read back, but parsing ignores it: the default wants a
    // bar after the 1, finds a comma and stops.
    EXPECT_EQ(Parse("<I=1,2>").m_Data[1], 0);
    EXPECT_EQ(Parse("<I=1|2>").m_Data[1], 2);
    // A number that belongs to no tag used here is accepted too, and its string comes back
    // unchanged.
    parser.SetFilter(77, "anything");
    EXPECT_EQ(parser.GetFilter(77), "anything");
}

TEST_F(SUILableParserTest, EachFilteredTypeConsultsItsFilter)
{
    SUILableParser& parser = SUILableParser::Instance();
    // Each filter uses separators that the default format would not split at, so the expected
    // values can only come from the filter.
    parser.SetFilter(SLT_Script, "%s %d %8X");
    parser.SetFilter(SLT_ColorText, "%[^;];%8X;%d");
    parser.SetFilter(SLT_TextUserFunc, "%[^/]/%d/%d/%d/%d");
    const SUILableInfo& script = Parse("<SC=go 5 ff>");
    EXPECT_EQ(script.m_Content, "go");
    EXPECT_EQ(script.m_Data[0], 5);
    EXPECT_EQ(script.m_Data[1], 255);
    const SUILableInfo& colour = Parse("<CT=red;FF0000;3>");
    EXPECT_EQ(colour.m_Content, "red");
    EXPECT_EQ(colour.GetDataAsUInt(0), 0xFF0000u);
    EXPECT_EQ(colour.m_Data[1], 3);
    const SUILableInfo& user = Parse("<TUF=f/1/2/3/4>");
    EXPECT_EQ(user.m_Content, "f");
    EXPECT_EQ(user.m_Data[3], 4);
}

// A filter that would store where the record has no destination, or that
// uses another conversion, counts as no filter: the default format applies.
TEST_F(SUILableParserTest, UnusableFiltersCountAsNone)
{
    const char* const hostile[] = {
        "%s%s%s%s%s%s%s%s",
        "%n",
        "%d%d%d%d%d%d%d%d%d%d",
        "%99999s",
        "%[^",
        "%d",
        "%p",
        "%c",
        "%ls",
        "%*[^|]%n",
        "%[^|]|%d|%d|%d|%d|%d|%d|%d|%d",
    };
    SUILableParser& parser = SUILableParser::Instance();
    for (const char* filter : hostile)
    {
        SCOPED_TRACE(filter);
        parser.SetFilter(SLT_Skill, filter);
        parser.SetFilter(SLT_Script, filter);
        // The string is still returned as it was set; a filter's being unusable shows only in the
        // parse.
        EXPECT_EQ(parser.GetFilter(SLT_Skill), filter);
        const SUILableInfo& skill = Parse("<S=Bolt|3|4>");
        EXPECT_EQ(skill.m_Content, "Bolt");
        EXPECT_EQ(skill.m_Data[0], 3);
        EXPECT_EQ(skill.m_Data[1], 4);
        EXPECT_EQ(skill.m_Data[2], 0);
        // This parse overwrites the record that skill refers to, so the skill checks have to come
        // first.
        const SUILableInfo& script = Parse("<SC=Go|1|2|3|4|5>");
        EXPECT_EQ(script.m_Content, "Go");
        EXPECT_EQ(script.m_Data[4], 5);
    }
}
TEST_F(SUILableParserTest, DumpPrintsTypeUnsignedNumbersAndContent)
{
    EXPECT_EQ(TTagDumpText("<CT=Hello|FF00FF00|2>"),
              "type 10\ndata 4278255360 2 0 0 0 0\ncontent Hello\n");
    // The text is still Hello from the first call, since neither this tag nor the unrecognised one
    // below writes it; the three checks depend on their order.
    EXPECT_EQ(TTagDumpText("<N=-3>"), "type 3\ndata 4294967293 0 0 0 0 0\ncontent Hello\n");
    EXPECT_EQ(TTagDumpText("I=7"), "type -1\ndata 0 0 0 0 0 0\ncontent Hello\n");
}
} // namespace
