#include "engine/script/SToluaClassGuards.h"

#include "engine/script/SToluaHandles.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/script/ScriptEnvFixture.h"
#include "tests/engine/script/TClassTableProbe.h"
#include "tests/engine/script/pkg/TBindProbe.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

// Generated from pkg/TestBind.pkg.
int tolua_TestBind_open(lua_State* tolua_S);

namespace
{
// Bytes a script chose, as a script holds them (a light userdata): the address 0xdeadbeef
// repeated, which a reader of an object's address there would follow.
unsigned char g_chosenBytes[64];

// The test package in a "Client" environment, `Bytes` the script's bytes above and `Probe` a
// probe object the script made.
class SToluaClassGuardsTest : public ScriptEnvFixture
{
protected:
    SToluaClassGuardsTest()
    {
        EXPECT_EQ(tolua_TestBind_open(L), 1);
        for (size_t i = 0; i < sizeof g_chosenBytes; i += 4)
            std::memcpy(g_chosenBytes + i, "\xef\xbe\xad\xde", 4);
        lua_pushlightuserdata(L, g_chosenBytes);
        lua_setglobal(L, "Bytes");
        Run("Probe = TBindProbe:new() Probe:Set(41)");
    }

    ~SToluaClassGuardsTest() override { Run("Probe:delete()"); }

    // The error text of `code` run protected, "(no error)" when it ran.
    std::string ErrorOf(const std::string& code)
    {
        Run("local ok, message = pcall(function() " + code +
            " end) result = ok and '(no error)' or tostring(message)");
        return GlobalText("result");
    }
};

TEST_F(SToluaClassGuardsTest, EveryFunctionOfAClassTableRefusesAWrongSelf)
{
    TClassTableProbe probe(L,
                           {"io.stdout", "Bytes", "newproxy(true)", "{['.c_instance'] = io.stdout}",
                            "(function() local p = TBindProbe:new() p:delete() return p end)()",
                            "1", "'text'"},
                           {"TBindProbe()", "Probe:MakeValue(3)"});
    std::string failure;
    ASSERT_TRUE(probe.Run(failure)) << failure;
    EXPECT_EQ(probe.Misanswered(), std::vector<std::string>());
    for (const char* what :
         {"TBindProbe.get.count", "TBindProbe.set.count", "TBindProbe.get.fixedCount",
          "TBindProbe.get.bytes.geti", "TBindProbe.get.bytes.seti", "TBindProbe.collector",
          "TBindValue.collector", "TBindProbe.Value", "TBindChild.collector",
          "TBindLink.get.target", "TBindLink.set.target"})
        EXPECT_TRUE(probe.Made(what)) << what;
    EXPECT_EQ(Eval("Probe:Value()"), "41");
}

TEST_F(SToluaClassGuardsTest, ACollectorFreesOnlyWhatTheCollectionHandsIt)
{
    const int before = TBindProbe::LiveValues();
    Run("v = Probe:MakeValue(3) collect = rawget(getmetatable(v), '.collector')");
    ASSERT_EQ(TBindProbe::LiveValues(), before + 1);
    // A script calling the collector itself, once or twice, frees nothing.
    EXPECT_NE(ErrorOf("collect(v)").find("frees only the object Lua collects"), std::string::npos);
    EXPECT_NE(ErrorOf("collect(v)").find("frees only the object Lua collects"), std::string::npos);
    EXPECT_EQ(Eval("TBindProbe:ValueOf(v)"), "3");
    // A program-owned object neither.
    EXPECT_NE(ErrorOf("rawget(TBindProbe, '.collector')(Probe)").find("frees only"),
              std::string::npos);
    EXPECT_EQ(Eval("Probe:Value()"), "41");
    // The collection event a script calls frees the object Lua owns, once; the userdata then
    // reaches nothing, and the collection that follows frees nothing again.
    Run("rawget(getmetatable(v), '__gc')(v)");
    EXPECT_EQ(TBindProbe::LiveValues(), before);
    EXPECT_EQ(Eval("TBindProbe:ValueOf(v)"), "-1");
    Run("rawget(getmetatable(v), '__gc')(v) v = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(TBindProbe::LiveValues(), before);
    // Collected by Lua, the value is freed once.
    Run("w = Probe:MakeValue(4)");
    ASSERT_EQ(TBindProbe::LiveValues(), before + 1);
    Run("w = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(TBindProbe::LiveValues(), before);
}

TEST_F(SToluaClassGuardsTest, TheRuntimesEventsAndFunctionsTakeOnlyWhatTheyMayUse)
{
    struct Case
    {
        const char* code;
        const char* error; // "(no error)" when the call runs and does nothing
    };
    const Case cases[] = {
        // The collection event on anything but an object Lua owns does nothing.
        {"rawget(TBindProbe, '__gc')(1)", "(no error)"},
        {"rawget(TBindProbe, '__gc')(io.stdout)", "(no error)"},
        {"rawget(TBindProbe, '__gc')(newproxy())", "(no error)"},
        {"rawget(TBindProbe, '__gc')(Bytes)", "(no error)"},
        {"rawget(TBindProbe, '__gc')(Probe)", "(no error)"},
        // The assignment event keeps nothing in another library's userdata.
        {"rawget(TBindProbe, '__newindex')(io.stdout, '__close', 1)", "bound object expected"},
        {"rawget(TBindProbe, '__newindex')({})", "table index is nil"},
        // The index event of a module takes a table.
        {"getmetatable(_G).__index(5, 'x')", "table expected"},
        {"getmetatable(_G).__index()", "table expected"},
        {"getmetatable(_G).__newindex(5, 'x', 1)", "table expected"},
        // The runtime's functions.
        {"tolua.setpeer(io.stdout, {})", "bound object expected"},
        {"tolua.setpeer(Probe, 5)", "table or nil expected"},
        {"assert(tolua.getpeer(io.stdout) == nil)", "(no error)"},
        {"assert(tolua.releaseownership(Bytes) == false)", "(no error)"},
        {"tolua.inherit(5)", "table expected"},
        {"tolua.inherit({}, io.stdout)", "bound object expected"},
        {"assert(tolua.type() == '[no object]')", "(no error)"},
        // The class tables' metatables stay.
        {"setmetatable(TBindProbe, {})", "cannot change a protected metatable"},
        {"setmetatable(TBindChild, nil)", "cannot change a protected metatable"},
        {"assert(getmetatable(Probe) == TBindProbe and getmetatable(TBindChild) == TBindProbe)",
         "(no error)"},
        // No class table keeps the table of handles by address.
        {"assert(rawget(TBindProbe, 'tolua_ubox') == nil and rawget(TBindChild, 'tolua_ubox') == "
         "nil)",
         "(no error)"},
    };
    for (const Case& test : cases)
        EXPECT_NE(ErrorOf(test.code).find(test.error), std::string::npos)
            << test.code << ": " << ErrorOf(test.code);
    // The file and the objects are as they were.
    EXPECT_EQ(Eval("io.type(io.stdout)"), "file");
    EXPECT_EQ(Eval("select(2, io.stdout:close())"), "cannot close standard file");
    EXPECT_EQ(Eval("Probe:Value() .. ' ' .. Probe.count"), "41 0");
    Run("tolua.setpeer(Probe, {extra = 5})");
    EXPECT_EQ(Eval("Probe.extra .. ' ' .. tolua.type(tolua.getpeer(Probe))"), "5 table");
}

TEST_F(SToluaClassGuardsTest, NoTableAScriptReachesMapsAnAddressToItsHandle)
{
    // What a script would rewrite to have the next push of an object answer another value: a
    // table holding the object under a light userdata key, anywhere below the globals or in
    // the class tables.
    Run("function FindHandle(target) "
        "  local seen, found = {}, 0 "
        "  local function walk(t, depth) "
        "    if seen[t] or depth > 6 then return end seen[t] = true "
        "    for k, v in pairs(t) do "
        "      if rawequal(v, target) and type(k) == 'userdata' then found = found + 1 end "
        "      if type(v) == 'table' then walk(v, depth + 1) end "
        "    end "
        "    local mt = getmetatable(t) if type(mt) == 'table' then walk(mt, depth + 1) end "
        "  end "
        "  walk(_G, 0) walk(getmetatable(target), 0) return found "
        "end");
    EXPECT_EQ(Eval("FindHandle(Probe)"), "0");
    EXPECT_EQ(Eval("FindHandle(TBindProbe:Shared())"), "0");
    // Pushed again, the object is the same handle.
    EXPECT_EQ(Eval("rawequal(TBindProbe:Shared(), TBindProbe:Shared())"), "true");
}
// The engine's record `Link` names the probe `target`, which the engine destroys (its handle
// dies) and may make again at the same address.
TEST_F(SToluaClassGuardsTest, APointerMemberGivesTheHandleOfTheObjectItNames)
{
    auto* target = new TBindProbe();
    target->SetInt(7);
    TBindLink link;
    link.target = target;
    SToluaPushUserType(L, &link, "TBindLink");
    lua_setglobal(L, "Link");
    Run("first = Link.target");
    EXPECT_EQ(Eval("first:Value() .. ' ' .. tostring(rawequal(first, Link.target))"), "7 true");
    // The object goes: the member gives its dead handle, whatever the script does.
    ASSERT_EQ(SToluaForgetObject(L, target, "TBindProbe"), 1);
    EXPECT_NE(ErrorOf("Link.target:Value()").find("attempt to use the destroyed TBindProbe"),
              std::string::npos)
        << ErrorOf("Link.target:Value()");
    EXPECT_EQ(Eval("rawequal(Link.target, first)"), "true");
    // An object Lua knows made at that address since is the one the member names.
    SToluaPushUserType(L, target, "TBindProbe");
    lua_setglobal(L, "again");
    EXPECT_EQ(Eval("rawequal(Link.target, again) and Link.target:Value()"), "7");
    // A member the engine points elsewhere, and one a script stores, give their objects.
    TBindProbe other;
    other.SetInt(9);
    link.target = &other;
    EXPECT_EQ(Eval("Link.target:Value()"), "9");
    Run("Link.target = Probe");
    EXPECT_EQ(link.target->GetInt(), 41);
    EXPECT_EQ(Eval("rawequal(Link.target, Probe)"), "true");
    Run("Link.target = nil");
    EXPECT_EQ(Eval("Link.target"), "nil");
    SToluaForgetObject(L, &link, "TBindLink");
    SToluaForgetObject(L, &other, "TBindProbe");
    SToluaForgetObject(L, target, "TBindProbe");
    delete target;
}
} // namespace
