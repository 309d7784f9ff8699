/*
 * Checks how the task description parsers split one text into the fields of a record, using
 * literal inputs and expected values. Kill, dialogue and complex texts are split at slashes, timer
 * texts at commas, and the reward NPC mark yields a plain number. Records are reused between
 * calls, so many expectations also prove that a parse overwrites what the previous one left
 * behind.
 */
#include "client/logic/task/STaskDescParser.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(STaskDescParserTest, KillDescriptions)
{
    struct Case
    {
        const char* text;
        uint32_t templateId;
        int32_t count;
        std::string desc;
        uint32_t counting;
    };
    // Quoted and bare empty texts differ: `''` still lets the flag 1 be read, while `//` leaves it
    // 0. A template id that is no number, as in `x/5/a/1`, leaves the later fields unset too.
    // Blanks before a number are accepted.
    const Case cases[] = {
        {"1203/5/'Kill wolves'/1", 1203, 5, "Kill wolves", 1},
        {"1203/5/Kill wolves/1", 1203, 5, "Kill wolves", 1},
        // A slash ends the text; the counting flag is read from what follows it.
        {"1203/5/Kill/wolves/1", 1203, 5, "Kill", 0},
        {"1203/5/Kill/7/1", 1203, 5, "Kill", 7},
        // A quote without its partner takes the rest of the field.
        {"1203/5/'Kill wolves/1", 1203, 5, "Kill wolves", 1},
        {"1203/5/''/1", 1203, 5, "", 1},
        // Fields the text does not reach stay 0 or empty.
        {"1203", 1203, 0, "", 0},
        {"1203/-2", 1203, -2, "", 0},
        {"1203/5//1", 1203, 5, "", 0},
        {"x/5/a/1", 0, 0, "", 0},
        {"", 0, 0, "", 0},
        {" 7/ 8/a/ 9", 7, 8, "a", 9},
    };
    STaskKillNpcDesc desc;
    for (const Case& c : cases)
    {
        // A parse starts from a clear record.
        desc.Count = 99;
        desc.IsCounting = 99;
        STaskDescParser::ParseKillCount(c.text, &desc);
        EXPECT_EQ(desc.ulTemplateId, c.templateId) << c.text;
        EXPECT_EQ(desc.Count, c.count) << c.text;
        EXPECT_EQ(desc.Desc, c.desc) << c.text;
        EXPECT_EQ(desc.IsCounting, c.counting) << c.text;
    }
    // The last case left template 7 and text "a" in the record, so these checks hold only if a
    // null text clears it as well.
    STaskDescParser::ParseKillCount(nullptr, &desc);
    EXPECT_EQ(desc.ulTemplateId, 0u);
    EXPECT_EQ(desc.Desc, std::string());
    // Nothing to compare here: the call passes by returning without touching the null record.
    STaskDescParser::ParseKillCount("1/2/a/3", nullptr);
}

TEST(STaskDescParserTest, TimerDialogueAndComplexDescriptions)
{
    STaskTimeDesc timer;
    // The text is the last field, so its own comma stays in it.
    STaskDescParser::ParseTimer("600,1,Reach the gate, then wait", &timer);
    EXPECT_EQ(timer.TimeLimit, 600u);
    EXPECT_EQ(timer.TimerType, 1u);
    EXPECT_EQ(timer.Desc, std::string("Reach the gate, then wait"));
    // A closing quote ends the text, and " fast" behind it is dropped.
    STaskDescParser::ParseTimer("600,1,'Run' fast", &timer);
    EXPECT_EQ(timer.Desc, std::string("Run"));
    // The semicolon is no separator: 600 is still read, but type and text fall back from 1 and
    // "Run" to 0 and empty.
    STaskDescParser::ParseTimer("600;1,text", &timer);
    EXPECT_EQ(timer.TimeLimit, 600u);
    EXPECT_EQ(timer.TimerType, 0u);
    EXPECT_EQ(timer.Desc, std::string());
    // The limit and type are unsigned: a large number keeps its value, a negative one wraps.
    STaskDescParser::ParseTimer("4294967295,-1,t", &timer);
    EXPECT_EQ(timer.TimeLimit, 4294967295u);
    EXPECT_EQ(timer.TimerType, 4294967295u);
    EXPECT_EQ(timer.Desc, std::string("t"));

    STaskDlgNpcDesc dlg;
    // Unlike the kill text, this one is the last field and keeps its slash.
    STaskDescParser::ParseDlgNpc("1203/Talk to the elder/now", &dlg);
    EXPECT_EQ(dlg.TmplateId, 1203u);
    EXPECT_EQ(dlg.Desc, std::string("Talk to the elder/now"));
    STaskDescParser::ParseDlgNpc("1203", &dlg);
    EXPECT_EQ(dlg.TmplateId, 1203u);
    EXPECT_EQ(dlg.Desc, std::string());

    SComplexCondDesc complex;
    STaskDescParser::ParseComplex("'Gather herbs'/1/'p0'/'p1' rest", &complex);
    EXPECT_EQ(complex.Desc, std::string("Gather herbs"));
    EXPECT_EQ(complex.ShowStyle, 1);
    EXPECT_EQ(complex.Param0, std::string("p0"));
    EXPECT_EQ(complex.Param1, std::string("p1"));
    // Param0 ends at the next slash, whereas Param1 is last and takes "b/c" whole.
    STaskDescParser::ParseComplex("Gather/2/a/b/c", &complex);
    EXPECT_EQ(complex.ShowStyle, 2);
    EXPECT_EQ(complex.Param0, std::string("a"));
    EXPECT_EQ(complex.Param1, std::string("b/c"));
    // A style that is no number stops the parse: the text before it is kept, and Param0 loses the
    // earlier "a".
    STaskDescParser::ParseComplex("Gather/x/a/b", &complex);
    EXPECT_EQ(complex.Desc, std::string("Gather"));
    EXPECT_EQ(complex.ShowStyle, 0);
    EXPECT_EQ(complex.Param0, std::string());
}

// A field keeps 255 bytes; the rest of that field is skipped and parsing
// goes on behind it, never past the record.
TEST(STaskDescParserTest, LongFieldsAreCutTo255Bytes)
{
    const std::string long400(400, 'w');
    STaskKillNpcDesc kill;
    // Reading the flag 3 shows that the 145 surplus bytes were skipped and not taken for the next
    // field.
    STaskDescParser::ParseKillCount(("1/2/" + long400 + "/3").c_str(), &kill);
    EXPECT_EQ(std::string(kill.Desc), long400.substr(0, 255));
    EXPECT_EQ(kill.IsCounting, 3u);

    SComplexCondDesc complex;
    // Covers the cut for a quoted, a bare and an unclosed quoted field in one text.
    STaskDescParser::ParseComplex(("'" + long400 + "'/1/" + long400 + "/'" + long400).c_str(),
                                  &complex);
    EXPECT_EQ(std::string(complex.Desc), long400.substr(0, 255));
    EXPECT_EQ(complex.ShowStyle, 1);
    EXPECT_EQ(std::string(complex.Param0), long400.substr(0, 255));
    EXPECT_EQ(std::string(complex.Param1), long400.substr(0, 255));

    STaskTimeDesc timer;
    STaskDescParser::ParseTimer(("1,2," + long400).c_str(), &timer);
    EXPECT_EQ(std::string(timer.Desc).size(), 255u);
    // Exactly 255 bytes fit whole.
    STaskDescParser::ParseTimer(("1,2," + long400.substr(0, 255)).c_str(), &timer);
    EXPECT_EQ(std::string(timer.Desc), long400.substr(0, 255));
}

TEST(STaskDescParserTest, RewardNpcMarkOnlyAtTheStart)
{
    // The id is signed, and 0 is the answer whenever no number can be read from a leading mark.
    EXPECT_EQ(STaskDescParser::ParseRwdNpcId("<N=88>x"), 88);
    EXPECT_EQ(STaskDescParser::ParseRwdNpcId("x<N=88>"), 0);
    EXPECT_EQ(STaskDescParser::ParseRwdNpcId("<N=x>"), 0);
    EXPECT_EQ(STaskDescParser::ParseRwdNpcId("<N=-4>"), -4);
    EXPECT_EQ(STaskDescParser::ParseRwdNpcId(""), 0);
    EXPECT_EQ(STaskDescParser::ParseRwdNpcId(nullptr), 0);
}
} // namespace
