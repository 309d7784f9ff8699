/*
 * Checks the layout element binding from constants to object lifetime. Most tests run a Lua chunk
 * on the global `rec` and then read the same C++ record directly, so they see what was stored as
 * well as what the getters return. Tables of cases cover number conversion, flags and error texts,
 * with the record reset between cases where state matters. The last tests deal with ownership:
 * records Lua must free, records that C++ must free, and one record pushed twice.
 */
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/layout/SLOConstants.h"
#include "ui/gameui/layout/SLOElemInfo.h"

#include <lua.hpp>
#include <tolua++.h>

#include <string>

namespace
{
// The layout element's package on the UI's state, with one record that C++ owns handed to
// Lua as the global `rec` (not owned by Lua), so tests read what the bindings stored.
class SLayoutPackageTest : public GameUIScriptFixture
{
protected:
    SLayoutPackageTest()
    {
        // Lua gets the address of the fixture's member, so the record must stay in place; tests
        // reset it by assignment and `rec` remains valid.
        SToluaPushUserType(L, &record, "SLOElemInfo"); // rec
        lua_setglobal(L, "rec");                       //
    }

    // The record the global `name` holds (null when it holds none).
    SLOElemInfo* Global(const char* name)
    {
        lua_getglobal(L, name); // value
        // Nothing here checks the userdata's type, so the global must hold an SLOElemInfo or nil.
        // The result points at the C++ record, not at the userdata, and popping the stack does not
        // affect it.
        SLOElemInfo* info = static_cast<SLOElemInfo*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1); //
        return info;
    }

    SLOElemInfo record;
};

// "abc" as the record's text type holds it.
SLOString Ascii(const char* text)
{
    SLOString result;
    result.SetAnsi(text);
    return result;
}
} // namespace

TEST_F(SLayoutPackageTest, ConstantsAreTheEnginesEnumsInModuleSLayout)
{
    struct Case
    {
        const char* name;
        int value;
    };
    const Case cases[] = {
        {"SLOGOT_NOTHING", SLOGOT_NOTHING}, {"SLOGOT_COM1", SLOGOT_COM1},
        {"SLOGOT_COM6", SLOGOT_COM6},       {"SLOGOT_COM1C", SLOGOT_COM1C},
        {"SLOGOT_COM6C", SLOGOT_COM6C},     {"SLOGOT_COM1CD", SLOGOT_COM1CD},
        {"SLOGOT_COM6CD", SLOGOT_COM6CD},   {"SLOET_IMAGE", SLOET_IMAGE},
        {"SLOET_TEXT", SLOET_TEXT},         {"SLOMTT_NORMAL", SLOMTT_NORMAL},
        {"SLOMTT_ALLMARK", SLOMTT_ALLMARK}, {"SLOMTT_SUBMARK", SLOMTT_SUBMARK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("SLayout.") + c.name), std::to_string(c.value)) << c.name;
    EXPECT_EQ(Eval("SLayout.SLOGOT_COM6CD"), "18");
    EXPECT_EQ(Eval("SLayout.SLOMTT_SUBMARK"), "2");
    // The SLOGOT_ values run from 0 to 18, which makes 19. With the two SLOET_ and three SLOMTT_
    // names in the table above, the module holds 24 numbers and no others.
    EXPECT_EQ(CountNumbers("SLayout", "SLOGOT_"), "19");
    EXPECT_EQ(CountNumbers("SLayout", ""), "24");
}

TEST_F(SLayoutPackageTest, TheClassHasItsEighteenEntriesAndNoDelete)
{
    // `.call` is the entry behind calling the class like a function. With no `delete` in the list,
    // a script cannot free a record explicitly.
    EXPECT_EQ(Functions("SLayout.SLOElemInfo"),
              ".call Get16HexColor GetElemType GetFontSize GetGameObjIdByIdx GetGameObjType "
              "SetColor SetColorNum SetContent SetDescription SetDrawUnderLine SetElemType "
              "SetFontSize SetGameObjIdByIdx SetGameObjType SetShowDes new new_local");
    EXPECT_EQ(Variables("SLayout.SLOElemInfo"), "");
    EXPECT_EQ(Eval("tolua.type(SLayout.SLOElemInfo())"), "SLOElemInfo");
    // The collector has to be known under both the plain and the const type name for Lua to free
    // the records it owns.
    EXPECT_EQ(SToluaHasCollector(L, "SLOElemInfo"), 1);
    EXPECT_EQ(SToluaHasCollector(L, "const SLOElemInfo"), 1);
}

TEST_F(SLayoutPackageTest, ANewRecordIsADefaultTextElement)
{
    const Result result = Run("local e = SLayout.SLOElemInfo() "
                              "return e:GetElemType(), e:GetFontSize(), e:GetGameObjType(), "
                              "e:Get16HexColor(), e:GetGameObjIdByIdx(0)");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.values, (std::vector<std::string>{"1", "10", "0", "0", "0"}));
}

TEST_F(SLayoutPackageTest, SettersStoreTheConvertedNumbersAndGettersReadThemUnsigned)
{
    struct Case
    {
        const char* chunk;
        const char* result;
    };
    // Out-of-range input is treated differently by each setter. An unknown positive type such as 7
    // or 19 is ignored, while a negative one is stored and read back unsigned. Object ids saturate
    // at 0 and 4294967295; index -1 goes to slot 0, and index 6 is past the last slot. Font size
    // keeps eight bits, so 300 becomes 300 - 256 = 44. The text '255,128,0' gives 0xFFFF8000, with
    // full alpha added, while a colour number is returned without it.
    const Case cases[] = {
        {"rec:SetElemType(-1) return rec:GetElemType()", "4294967295"},
        {"rec:SetElemType(7) return rec:GetElemType()", "1"},
        {"rec:SetElemType(2) return rec:GetElemType()", "2"},
        {"rec:SetElemType('0') return rec:GetElemType()", "0"},
        {"rec:SetElemType(2.9) return rec:GetElemType()", "2"},
        {"rec:SetGameObjType(19) return rec:GetGameObjType()", "0"},
        {"rec:SetGameObjType(18) return rec:GetGameObjType()", "18"},
        {"rec:SetGameObjType(-2) return rec:GetGameObjType()", "4294967294"},
        {"return rec:GetGameObjIdByIdx(6)", "0"},
        {"rec:SetGameObjIdByIdx(5, 4294967295) return rec:GetGameObjIdByIdx(5)", "4294967295"},
        {"rec:SetGameObjIdByIdx(6, 9) return rec:GetGameObjIdByIdx(6)", "0"},
        {"rec:SetGameObjIdByIdx(-1, 9) return rec:GetGameObjIdByIdx(0)", "9"},
        {"rec:SetGameObjIdByIdx(1, -5) return rec:GetGameObjIdByIdx(1)", "0"},
        {"rec:SetGameObjIdByIdx(2, 1e12) return rec:GetGameObjIdByIdx(2)", "4294967295"},
        {"rec:SetColor('255,128,0') return rec:Get16HexColor()", "4294934528"},
        {"rec:SetColorNum(0x00FF0000) return rec:Get16HexColor()", "16711680"},
        {"rec:SetColorNum(-1) return rec:Get16HexColor()", "0"},
        {"rec:SetFontSize(300) return rec:GetFontSize()", "44"},
        {"rec:SetFontSize(-1) return rec:GetFontSize()", "255"},
    };
    for (const Case& c : cases)
    {
        // Resets by assignment, so each case starts from the defaults at the address Lua already
        // holds.
        record = SLOElemInfo();
        const Result result = Run(c.chunk);
        ASSERT_TRUE(result.ok) << c.chunk << ": " << result.error;
        // Stops the test before values[0] is read from an empty list.
        ASSERT_EQ(result.values.size(), 1u) << c.chunk;
        EXPECT_EQ(result.values[0], c.result) << c.chunk;
    }
}

TEST_F(SLayoutPackageTest, TextsAndColoursReachTheRecord)
{
    ASSERT_TRUE(Run("rec:SetContent('abc') rec:SetDescription(12)").ok);
    EXPECT_TRUE(record.m_Content == Ascii("abc"));
    // A Lua number is accepted where text is expected and arrives as its string form, here "12".
    EXPECT_TRUE(record.m_Description == Ascii("12"));
    // nil is no text: the record's text becomes empty.
    ASSERT_TRUE(Run("rec:SetContent(nil) rec:SetDescription(nil)").ok);
    EXPECT_EQ(record.m_Content.Length(), 0u);
    EXPECT_EQ(record.m_Description.Length(), 0u);

    ASSERT_TRUE(Run("rec:SetColorNum(0x00FF0000)").ok);
    // 0x00FF0000 has only the red byte set, yet alpha is stored as 1, so the top byte does not
    // make the text transparent. Three different corners are read to show that the colour is not
    // limited to one of them.
    EXPECT_FLOAT_EQ(record.m_Colours.m_TopLeft.r, 1.0f);
    EXPECT_FLOAT_EQ(record.m_Colours.m_BottomRight.a, 1.0f);
    EXPECT_FLOAT_EQ(record.m_Colours.m_TopRight.g, 0.0f);
}

TEST_F(SLayoutPackageTest, FlagsTakeNumbersZeroClears)
{
    struct Case
    {
        const char* chunk;
        uint32_t flag;
        bool set;
    };
    // Any nonzero number sets the flag, including 2 and -1. The clearing cases set it first,
    // because a cleared flag on a fresh record would prove nothing.
    const Case cases[] = {
        {"rec:SetShowDes(2)", SLOElemHeader::ShowDes, true},
        {"rec:SetShowDes(1) rec:SetShowDes(0)", SLOElemHeader::ShowDes, false},
        {"rec:SetShowDes(-1)", SLOElemHeader::ShowDes, true},
        {"rec:SetDrawUnderLine(1)", SLOElemHeader::DrawUnderLine, true},
        {"rec:SetDrawUnderLine(1) rec:SetDrawUnderLine(0)", SLOElemHeader::DrawUnderLine, false},
    };
    for (const Case& c : cases)
    {
        record = SLOElemInfo();
        ASSERT_TRUE(Run(c.chunk).ok) << c.chunk;
        EXPECT_EQ(record.HasFlag(c.flag), c.set) << c.chunk;
        // The other flags stay as they were.
        EXPECT_EQ(record.m_Flags & ~c.flag, SLOElemHeader::DefaultFlags) << c.chunk;
    }
}

TEST_F(SLayoutPackageTest, WrongArgumentsRaiseTheBindingErrors)
{
    struct Case
    {
        const char* chunk;
        const char* error;
    };
    // Self is argument #1, so the first written argument is reported as #2. `new_local` and the
    // class call both report themselves as 'new'. A nil self gets the shorter "invalid 'self'"
    // message, while an object of another class gets a type error. That error names 'const
    // SLOElemInfo' for GetElemType but 'SLOElemInfo' for GetFontSize, so a change of constness in
    // the binding shows up here.
    const Case cases[] = {
        {"SLayout.SLOElemInfo:new_local(1)",
         "run:1: error in function 'new'.\n     argument #2 is 'number'; '[no object]' "
         "expected.\n"},
        // Called through the class table's metamethod, the error has no script position.
        {"SLayout.SLOElemInfo(1)",
         "error in function 'new'.\n     argument #2 is 'number'; '[no object]' "
         "expected.\n"},
        {"SLayout.SLOElemInfo:new(1)",
         "run:1: error in function 'new'.\n     argument #2 is 'number'; '[no object]' "
         "expected.\n"},
        {"SLayout.SLOElemInfo.new()",
         "run:1: error in function 'new'.\n     argument #1 is '[no object]'; 'SLOElemInfo' "
         "expected.\n"},
        {"SLayout.SLOElemInfo.SetColor(nil, '1')", "run:1: invalid 'self' in function 'SetColor'"},
        {"SLayout.SLOElemInfo.GetElemType(nil)", "run:1: invalid 'self' in function 'GetElemType'"},
        {"rec:SetShowDes(true)",
         "run:1: error in function 'SetShowDes'.\n     argument #2 is 'boolean'; 'number' "
         "expected.\n"},
        {"rec:SetFontSize()",
         "run:1: error in function 'SetFontSize'.\n     argument #2 is '[no object]'; 'number' "
         "expected.\n"},
        {"rec:GetFontSize(1)",
         "run:1: error in function 'GetFontSize'.\n     argument #2 is 'number'; '[no object]' "
         "expected.\n"},
        {"rec:SetContent({})",
         "run:1: error in function 'SetContent'.\n     argument #2 is 'table'; 'string' "
         "expected.\n"},
        {"SLayout.SLOElemInfo.GetElemType(CEGUI.Vector2())",
         "run:1: error in function 'GetElemType'.\n     argument #1 is 'CEGUI::Vector2'; "
         "'const SLOElemInfo' expected.\n"},
        {"SLayout.SLOElemInfo.GetFontSize(CEGUI.Vector2())",
         "run:1: error in function 'GetFontSize'.\n     argument #1 is 'CEGUI::Vector2'; "
         "'SLOElemInfo' expected.\n"},
        {"rec:delete()", "run:1: attempt to call method 'delete' (a nil value)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.chunk), c.error) << c.chunk;
}

// Covers both ways of making a record that Lua owns, the class call and `new_local`, with texts
// from 1 to 1000 characters long.
TEST_F(SLayoutPackageTest, LuaOwnedRecordsAreCollectedWithTheirTexts)
{
    // The sanitizer build's leak check sees any record or text that stays.
    const Result result = Run("for i = 1, 1000 do local e = SLayout.SLOElemInfo() "
                              "e:SetContent(string.rep('c', i)) e:SetDescription('d' .. i) "
                              "local f = SLayout.SLOElemInfo:new_local() f:SetContent('x') end "
                              "collectgarbage() collectgarbage() return 'done'");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.values.at(0), "done");
}

// `new` leaves ownership with the caller, unlike `new_local`, so collecting the userdata must not
// free the record.
TEST_F(SLayoutPackageTest, ARecordMadeWithNewOutlivesItsUserdata)
{
    ASSERT_TRUE(Run("kept = SLayout.SLOElemInfo:new() kept:SetFontSize(33) "
                    "kept:SetContent('keep')")
                    .ok);
    // The pointer is taken before the global is cleared, because afterwards nothing in Lua leads
    // to the record.
    SLOElemInfo* kept = Global("kept");
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(Run("kept = nil collectgarbage() collectgarbage()").ok);
    // Still alive (the sanitizer build would report a use after free), freed here.
    EXPECT_EQ(kept->GetFontSize(), 33);
    EXPECT_TRUE(kept->m_Content == Ascii("keep"));
    // With no `delete` entry in the class, C++ has to free the record; without this line it would
    // leak.
    delete kept;
}

TEST_F(SLayoutPackageTest, ARecordFetchedTwiceIsOneUserdata)
{
    // Pushing an address that Lua already knows must yield the existing userdata, so that scripts
    // can compare objects with ==. The global `rec` keeps that userdata from being collected in
    // between.
    SToluaPushUserType(L, &record, "SLOElemInfo"); // again
    lua_setglobal(L, "again");                     //
    EXPECT_EQ(Eval("rec == again"), "true");
    EXPECT_EQ(Global("again"), &record);
}
