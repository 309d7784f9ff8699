#include "engine/script/SScriptMemory.h"
#include "engine/script/SToluaSupport.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/base/CodePage.h"

#include <tolua++.h>

#include <string>
#include <vector>

namespace
{
// CEGUI.String on the real String: `s` is "hello" before each case; the UI code page is "gbk"
// (what the UI manager sets while the resource language is unset).
class StringBindingTest : public UiScriptFixture
{
protected:
    void SetUp() override
    {
        m_codePage = CEGUI::getCodePageName();
        CEGUI::System::getSingleton().setCodePage("gbk");
        Run("s = CEGUI.String('hello')");
    }
    void TearDown() override { CEGUI::setCodePageName(m_codePage); }

    /// The bytes of `expression` (a Lua string) as text, each byte two hex digits.
    std::string Hex(const std::string& expression)
    {
        return Eval("(function() local t = " + expression +
                    " return (t:gsub('.', function(c) return string.format('%02X', "
                    "c:byte()) end)) end)()");
    }

    /// The String object in the global `name`.
    const CEGUI::String* Global(const char* name)
    {
        lua_getglobal(L, name);
        const auto* string = static_cast<const CEGUI::String*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return string;
    }

    /// `s` now, through c_str.
    std::string Text() { return Eval("s:c_str()"); }

    struct Case
    {
        const char* chunk;
        const char* value;
    };

private:
    CEGUI::String m_codePage;
};

TEST_F(StringBindingTest, TheClassTableHoldsItsRow)
{
    EXPECT_EQ(Functions("CEGUI.String"),
              ".call .geti .seti ansiToUtf8 c_str capacity clear empty erase find insert length "
              "new new_local push_back replace reserve resize resizebyint rfind size substr swap "
              "utf8ToAnsi");
    EXPECT_EQ(Variables("CEGUI.String"), "npos");
    EXPECT_EQ(Eval("rawget(CEGUI.String, '.set')"), "nil") << "npos is read-only";
    EXPECT_EQ(Eval("CEGUI.String.npos == 2^64"), "true");
    EXPECT_EQ(SToluaHasCollector(L, "CEGUI::String"), 1);
    EXPECT_EQ(SToluaHasCollector(L, "const CEGUI::String"), 1);
}

TEST_F(StringBindingTest, ConstructorsTakeNothingCountsTextOrAString)
{
    const Case cases[] = {
        {"CEGUI.String():size()", "0"},
        {"CEGUI.String():capacity()", "0"},
        {"CEGUI.String():empty()", "true"},
        {"CEGUI.String('abc'):size()", "3"},
        {"CEGUI.String('abc'):empty()", "false"},
        {"CEGUI.String(3, 65):c_str()", "AAA"},
        {"CEGUI.String(3, 65):size()", "3"},
        // A number passes as text.
        {"CEGUI.String(5):c_str()", "5"},
        {"CEGUI.String(nil):size()", "0"},
        // A code point keeps its low 32 bits.
        {"CEGUI.String(1, 2^32 + 66)[0]", "66"},
        {"CEGUI.String:new_local('xy'):c_str()", "xy"},
        {"CEGUI.String('xy'):length()", "2"},
        {"CEGUI.String(s):c_str()", "hello"},
        {"tolua.type(CEGUI.String(s))", "CEGUI::String"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.chunk), c.value) << c.chunk;
}

TEST_F(StringBindingTest, LuaTextBecomesOneCodePointPerByteAndCStrEncodesTwice)
{
    // A code point above 127 comes back as the two-byte encodings of its UTF-8 bytes.
    Run("e = CEGUI.String() e:push_back(0xE9)");
    EXPECT_EQ(Hex("e:c_str()"), "C383C2A9");
    Run("e = CEGUI.String() e:push_back(0x4E2D)");
    EXPECT_EQ(Hex("e:c_str()"), "C3A4C2B8C2AD");
    // A two-byte UTF-8 character given as Lua text is two code points, each encoded twice.
    Run("e = CEGUI.String('\\195\\169')");
    EXPECT_EQ(Eval("e:size()"), "2");
    EXPECT_EQ(Eval("e[0] .. ' ' .. e[1]"), "195 169");
    EXPECT_EQ(Hex("e:c_str()"), "C383C283C382C2A9");
    EXPECT_EQ(Text(), "hello");
}

TEST_F(StringBindingTest, SearchesCountFromZeroAndAnswerNpos)
{
    const Case cases[] = {
        {"s:find(108)", "2"},
        {"s:rfind(108)", "3"},
        {"s:find(108, 3)", "3"},
        {"s:rfind(108, 2)", "2"},
        {"s:rfind(104, 1e30)", "0"},
        {"s:find(122) == CEGUI.String.npos", "true"},
        {"s:find(104, 5) == CEGUI.String.npos", "true"},
        {"s:find(104, -4)", "0"},
        {"CEGUI.String():rfind(0) == CEGUI.String.npos", "true"},
        {"s:find(CEGUI.String(''))", "0"},
        {"s:find(CEGUI.String(''), 5) == CEGUI.String.npos", "true"},
        {"s:find(CEGUI.String('lo'))", "3"},
        {"s:rfind(CEGUI.String('l'))", "3"},
        {"s:rfind(CEGUI.String(''))", "5"},
        {"s:rfind(CEGUI.String(''), 2)", "2"},
        {"s:rfind(CEGUI.String('hello!')) == CEGUI.String.npos", "true"},
        {"s:find(2^32 + 108)", "2"},
        {"s:substr(1):c_str()", "ello"},
        {"s:substr(1, 2):c_str()", "el"},
        {"s:substr():c_str()", "hello"},
        {"s:substr(5):size()", "0"},
        {"tolua.type(s:substr(1))", "CEGUI::String"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.chunk), c.value) << c.chunk;
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StringBindingTest, ChangesGiveTheSameObjectBack)
{
    const Case cases[] = {
        {"s:erase(1)", "hllo"},
        {"s:erase(3, 100)", "hel"},
        {"s:erase(-1, 2)", "llo"},
        {"s:erase()", ""},
        {"s:replace(0, 1, CEGUI.String('J'))", "Jello"},
        {"s:replace(1, 3, CEGUI.String('i'))", "hio"},
        {"s:replace(4, 9, CEGUI.String('!!'))", "hell!!"},
        {"s:insert(0, CEGUI.String('oh '))", "oh hello"},
        {"s:insert(5, CEGUI.String('!'))", "hello!"},
        {"s:push_back(33)", "hello!"},
        {"s:clear()", ""},
        {"s:resize(2)", "he"},
        {"s:resize(0)", ""},
        {"s:resize(7, 46)", "hello.."},
        {"s:resizebyint(2)", "he"},
        {"s:resizebyint(0)", "hello"},
        {"s:resizebyint(-3)", "hello"},
        {"s:resizebyint(0.5)", "hello"},
        {"s:swap(CEGUI.String('abc'))", "abc"},
    };
    for (const Case& c : cases)
    {
        Run("s = CEGUI.String('hello')");
        const Result result = Run("return " + std::string(c.chunk));
        ASSERT_TRUE(result.ok) << c.chunk << ": " << result.error;
        EXPECT_EQ(Text(), c.value) << c.chunk;
        if (!result.values.empty())
        {
            EXPECT_EQ(Eval(std::string("rawequal(s, ") + c.chunk + ")"), "true") << c.chunk;
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StringBindingTest, ReserveSetsTheCapacityAndCutsBelowTheLength)
{
    Run("s:reserve(20)");
    EXPECT_EQ(Eval("s:capacity() .. ' ' .. s:c_str()"), "20 hello");
    Run("s:reserve()");
    EXPECT_EQ(Eval("s:capacity() .. ' ' .. s:c_str()"), "5 hello");
    Run("s:reserve(3)");
    EXPECT_EQ(Eval("s:capacity() .. ' ' .. s:c_str()"), "3 hel");
}

TEST_F(StringBindingTest, IndexingReadsAndWritesOnlyInsideTheText)
{
    const Case cases[] = {
        {"s[0]", "104"}, {"s[4]", "111"},  {"s[5]", "0"},
        {"s[6]", "0"},   {"s[-1]", "104"}, {"s[2^70]", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.chunk), c.value) << c.chunk;
    Run("s[0] = 72");
    EXPECT_EQ(Text(), "Hello");
    Run("s[4] = 2^32 + 79");
    EXPECT_EQ(Text(), "HellO");
    // Outside the text nothing is written (the sanitizer sees any stray write).
    Run("s[5] = 33 s[100] = 1 s[2^64] = 1");
    EXPECT_EQ(Text(), "HellO");
    EXPECT_EQ(Eval("s:size()"), "5");
    Run("e = CEGUI.String() e[0] = 65");
    EXPECT_EQ(Eval("e:size() .. e[0]"), "00");
}

TEST_F(StringBindingTest, ACopySharesUntilEitherChanges)
{
    const char* changes[] = {"t:erase(0, 1)",   "t[0] = 72",
                             "t:clear()",       "t:resize(2)",
                             "t:push_back(33)", "t:replace(0, 2, CEGUI.String('x'))"};
    for (const char* change : changes)
    {
        Run("s = CEGUI.String('hello') t = CEGUI.String(s)");
        const CEGUI::String* s = Global("s");
        const CEGUI::String* t = Global("t");
        ASSERT_TRUE(s != nullptr && t != nullptr);
        EXPECT_TRUE(s->sharesRepWith(*t));
        EXPECT_EQ(Eval("t[1]"), "101");
        EXPECT_TRUE(s->sharesRepWith(*t)) << "a read leaves the text shared";
        Run(change);
        EXPECT_EQ(Text(), "hello") << change;
        EXPECT_NE(Eval("t:c_str()"), "hello") << change;
    }
}

TEST_F(StringBindingTest, IndexErrorsAreLoggedAndChangeNothing)
{
    struct LoggedCase
    {
        const char* chunk;
        const char* text;
        const char* line;
    };
    const LoggedCase cases[] = {
        {"s:erase(9)", "hello", "Tolvek GameUI Index is out of range for CEGUI::String"},
        {"s:replace(9, 1, CEGUI.String('x'))", "hello",
         "Tolvek GameUI Index is out of range for CEGUI::String"},
        {"s:insert(6, CEGUI.String('x'))", "hello",
         "Tolvek GameUI Index is out of range for CEGUI::String"},
        {"s = s:substr(9)", "", "Tolvek GameUI Index is out of range for this CEGUI::String"},
        {"s = CEGUI.String(CEGUI.String.npos, 65)", "",
         "Tolvek GameUI Code point count can not be 'npos'"},
        {"s = CEGUI.String(2^70, 65)", "", "Tolvek GameUI Code point count can not be 'npos'"},
    };
    for (const LoggedCase& c : cases)
    {
        Run("s = CEGUI.String('hello')");
        log.lines.clear();
        const Result result = Run(c.chunk);
        ASSERT_TRUE(result.ok) << c.chunk << ": " << result.error;
        EXPECT_EQ(Text(), c.text) << c.chunk;
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line}) << c.chunk;
    }
}

TEST_F(StringBindingTest, NothingIsLoggedWithoutAUiSystem)
{
    CEGUI::System::destroy();
    EXPECT_EQ(Eval("s:erase(9):c_str()"), "hello");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(StringBindingTest, CodePageConversionsGiveLuaStrings)
{
    EXPECT_EQ(Hex("CEGUI.String:ansiToUtf8('\\214\\208')"), "E4B8AD"); // 中 from GBK
    EXPECT_EQ(Eval("CEGUI.String:ansiToUtf8('abc')"), "abc");
    EXPECT_EQ(Eval("CEGUI.String:ansiToUtf8(nil)"), "");
    EXPECT_EQ(Eval("CEGUI.String:ansiToUtf8('\\129\\127')"), "") << "invalid in GBK";
    EXPECT_EQ(Eval("CEGUI.String:utf8ToAnsi(CEGUI.String('abc'))"), "abc");
    // The object's UTF-8 form is converted: bytes above 127 were code points of their own.
    Run("e = CEGUI.String() e:push_back(0x4E2D)");
    EXPECT_EQ(Hex("CEGUI.String:utf8ToAnsi(e)"), "D6D0");
    EXPECT_EQ(Hex("CEGUI.String:utf8ToAnsi(CEGUI.String('\\224\\233'))"), "A8A4A8A6")
        << "the encodings of the bytes (à, é), not the GBK text the bytes would be";
    EXPECT_EQ(ErrorOf("CEGUI.String:utf8ToAnsi('abc')"),
              "run:1: error in function 'utf8ToAnsi'.\n     argument #2 is 'string'; "
              "'const CEGUI::String' expected.\n");
}

TEST_F(StringBindingTest, ArgumentAndSelfErrors)
{
    const Case cases[] = {
        // The last overload tried (the first declared) names the argument it wanted.
        {"s:find('l')", "error in function 'find'.\n     argument #2 is 'string'; "
                        "'number' expected.\n"},
        {"s:swap('x')", "error in function 'swap'.\n     argument #2 is 'string'; "
                        "'CEGUI::String' expected.\n"},
        {"CEGUI.String.size(nil)", "invalid 'self' in function 'size'"},
        {"CEGUI.String.erase(nil, 1)", "invalid 'self' in function 'erase'"},
        {"rawget(CEGUI.String, '.geti')(nil, 0)", "invalid 'self' in function 'operator[]'"},
        {"rawget(CEGUI.String, '.seti')(nil, 0, 1)", "invalid 'self' in function 'operator&[]'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.chunk), std::string("run:1: ") + c.value) << c.chunk;
    // Raised from tolua++'s index metamethod: no position.
    EXPECT_EQ(ErrorOf("s[0] = 'x'"),
              "error in function '.seti'.\n     argument #3 is 'string'; 'number' expected.\n");
    EXPECT_EQ(Text(), "hello");
}

TEST_F(StringBindingTest, LuaOwnedStringsAreCollected)
{
    Run("for i = 1, 100 do local a = CEGUI.String('abc') local b = CEGUI.String(a) "
        "local c = a:substr(1) b[0] = 66 end");
    lua_gc(L, LUA_GCCOLLECT, 0);
    // `new` hands over an object that Lua owns only once the script takes it.
    Run("u = CEGUI.String:new(3, 65) v = CEGUI.String:new(u)");
    EXPECT_EQ(Eval("u:c_str() .. v:c_str() .. CEGUI.String():size()"), "AAAAAA0");
    Run("tolua.takeownership(u) tolua.takeownership(v) u, v = nil, nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
}
} // namespace

namespace
{
// CEGUI.String in the project's script environment, whose state has a memory limit: what a
// script makes a String hold counts there. A refused growth raises Lua's own memory error, whose
// text takes no memory; the test lifts the limit before it asks anything more of the state.
class StringGrowthBindingTest : public UiScriptFixture
{
protected:
    StringGrowthBindingTest() : UiScriptFixture(true) {}

    SScriptMemory* Memory() { return SScriptMemory::Of(L); }
};

TEST_F(StringGrowthBindingTest, AStringGrownPastTheStatesLimitEndsInALuaErrorAndStaysAsItWas)
{
    SScriptMemory* memory = Memory();
    ASSERT_NE(memory, nullptr);
    const uint64_t limit = uint64_t(64) << 20;
    memory->SetLimit(limit);
    Run("s = CEGUI.String('hello')");
    // 2^25 code points take 128 MiB.
    EXPECT_EQ(ErrorOf("s:resize(2^25, 65)"), "not enough memory");
    EXPECT_LE(memory->GetUsed(), limit) << "nothing was taken past the limit";
    memory->SetLimit(0);
    EXPECT_EQ(Eval("s:c_str() .. ' ' .. s:size() .. ' ' .. s:capacity()"), "hello 5 5");
    // Within the limit the same calls do what they did, and what a String held counts no more
    // once it has gone.
    memory->SetLimit(limit);
    Run("collectgarbage('collect')");
    const uint64_t before = memory->GetUsed();
    EXPECT_EQ(Eval("(function() s:resize(2^22, 65) return s:size() end)()"), "4194304");
    EXPECT_GE(memory->GetUsed(), before + (uint64_t(16) << 20));
    Run("s = nil collectgarbage('collect')");
    EXPECT_LT(memory->GetUsed(), before + (uint64_t(1) << 20));
    EXPECT_EQ(Eval("CEGUI.String(3, 65):c_str()"), "AAA");
}

TEST_F(StringGrowthBindingTest, EveryCallThatGrowsAStringIsRefusedPastTheLimit)
{
    SScriptMemory* memory = Memory();
    ASSERT_NE(memory, nullptr);
    // `big` is a Lua text of 2 MiB, `t` a String of it (8 MiB), made before the limit is set.
    Run("big = string.rep('x', 2^21) t = CEGUI.String(big) s = CEGUI.String('hello') "
        "c = false keep = {}");
    struct Case
    {
        const char* grow;  // takes more than the room left
        const char* holds; // what is there afterwards
        const char* expected;
    };
    // Each takes at most a few times the room it has, so that a growth the limit does not stop
    // ends without the error rather than taking the machine's memory.
    const Case cases[] = {
        {"s:reserve(2^21)", "s:c_str() .. s:capacity()", "hello5"},
        {"s:resize(2^21)", "s:c_str() .. s:size()", "hello5"},
        {"s:resize(2^21, 65)", "s:c_str() .. s:size()", "hello5"},
        {"s:resizebyint(2^21)", "s:c_str() .. s:size()", "hello5"},
        {"s:insert(0, t)", "s:c_str()", "hello"},
        {"s:replace(1, 1, t)", "s:c_str()", "hello"},
        {"c = CEGUI.String(2^21, 65)", "c", "false"},
        {"c = CEGUI.String:new(2^21, 65)", "c", "false"},
        {"c = CEGUI.String:new_local(2^21, 65)", "c", "false"},
        {"c = CEGUI.String(big)", "c", "false"},
        {"c = t:substr(1)", "c", "false"},
        {"c = t:c_str()", "c", "false"},
        {"for i = 1, 64 do keep[i] = CEGUI.String(2^16, 65) end", "#keep < 64", "true"},
        // A shared text is copied by a change: the copy counts.
        {"c = CEGUI.String(t) c[0] = 66", "c[0] .. c:size()", "1202097152"},
        {"c = CEGUI.String(t) c:erase(0, 1)", "c:size()", "2097152"},
        {"c = CEGUI.String(t) c:push_back(65)", "c:size()", "2097152"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.grow);
        Run("collectgarbage('collect')");
        const uint64_t limit = memory->GetUsed() + (uint64_t(4) << 20);
        memory->SetLimit(limit);
        EXPECT_EQ(ErrorOf(test.grow), "not enough memory");
        EXPECT_LE(memory->GetUsed(), limit);
        memory->SetLimit(0);
        EXPECT_EQ(Eval(test.holds), test.expected);
        Run("c = false keep = {}");
    }
    EXPECT_EQ(Eval("t:size() .. ' ' .. s:c_str()"), "2097152 hello");
}
} // namespace
