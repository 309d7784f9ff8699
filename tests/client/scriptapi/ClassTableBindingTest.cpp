#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/scriptapi/CfgToolOpen.h"
#include "engine/script/IScriptEnv.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/engine/script/TClassTableProbe.h"

// What a script reaches in the class tables of the Client state and of the configuration
// tool's: every getter, setter, collector and method refuses a first argument that is not an
// object of its class, and no table a script reaches maps an object's address to its handle.
namespace
{
// A packer buffer whose first bytes the script chose: the address 0xdeadbeef, twice.
const char* const PACKER_BYTES =
    "(function() Packer = SBinaryPacker() Packer:ChkReinit(16) Packer:WriteUInt(3735928559) "
    "Packer:WriteUInt(3735928559) return Packer:GetPtr() end)()";

// Values that are no object of any class, as a script of either state makes them.
std::vector<std::string> ForeignValues(const std::string& bytes, const std::string& destroyed)
{
    return {"io.stdout", bytes, "newproxy(true)", "{['.c_instance'] = io.stdout}",
            destroyed,   "1",   "'text'"};
}

class ClassTableBindingTest : public ClientScriptTest
{
};

TEST_F(ClassTableBindingTest, EveryFunctionOfTheClientsClassTablesRefusesAWrongSelf)
{
    // The container extension, as the client core opens it: helpers written by hand.
    OpenExtension();
    TClassTableProbe probe(
        L,
        ForeignValues(PACKER_BYTES, "(function() local d = SDATETIME() d:delete() return d end)()"),
        {"SDATETIME()", "SScriptIntVector()"});
    std::string failure;
    ASSERT_TRUE(probe.Run(failure)) << failure;
    EXPECT_EQ(probe.Misanswered(), std::vector<std::string>());
    for (const char* what :
         {"SDATETIME.get.Year", "SDATETIME.set.Year", "SDATETIME.collector",
          "SShortDistanceMoveDesc.get.MinLimitedTime", "SShortDistanceMoveDesc.set.MinLimitedTime",
          "SDmgPreData.get.DamageUnit", "SLogicPickResult.get.pNodeNpc",
          "SAssistInfo.set.CombatVal", "SScriptObject.collector", "IClient.Release",
          "SScriptObjectVector.Sort", "SBinaryPacker.WriteScriptVal", "SScriptIntList.ToTable"})
        EXPECT_TRUE(probe.Made(what)) << what;
}

TEST_F(ClassTableBindingTest, TheOneLineProbesEndInLuaErrors)
{
    Run(std::string("Bytes = ") + PACKER_BYTES);
    struct Case
    {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"rawget(SShortDistanceMoveDesc, '.get').MinLimitedTime(SDATETIME())",
         "invalid 'self' in accessing variable 'MinLimitedTime'"},
        {"rawget(SShortDistanceMoveDesc, '.set').MinLimitedTime(SDATETIME(), 9)",
         "invalid 'self' in accessing variable 'MinLimitedTime'"},
        {"rawget(SDATETIME, '.get').Year(Bytes)", "invalid 'self' in accessing variable 'Year'"},
        {"rawget(SDATETIME, '.get').Year(io.stdout)",
         "invalid 'self' in accessing variable 'Year'"},
        {"rawget(SDATETIME, '.set').Year(io.stdout, 1)",
         "invalid 'self' in accessing variable 'Year'"},
        {"local d = SDATETIME() local c = rawget(SDATETIME, '.collector') c(d) c(d)",
         "frees only the object Lua collects"},
        {"Kept = SScriptObjectVector() Kept:CreateAddBack() "
         "rawget(SScriptObject, '.collector')(Kept:GetVal(0))",
         "frees only the object Lua collects"},
    };
    for (const Case& test : cases)
        EXPECT_NE(ErrorOf(test.code).find(test.error), std::string::npos)
            << test.code << ": " << ErrorOf(test.code);
    // What the calls were handed is as it was.
    EXPECT_EQ(Eval("Kept:GetCount() .. ' ' .. tolua.type(Kept:GetVal(0))"), "1 SScriptObject");
    EXPECT_EQ(Eval("io.type(io.stdout)"), "file");
    Run("d = SDATETIME() d.Year = 2024");
    EXPECT_NE(ErrorOf("rawget(SDATETIME, '.set').Year(Bytes, 7)").find("invalid 'self'"),
              std::string::npos);
    EXPECT_EQ(Eval("d.Year"), "2024");
}

TEST_F(ClassTableBindingTest, AContainersObjectIsFetchedAsItselfWhateverTheScriptRewrote)
{
    // The script looks for a table holding the container's object under its address (the
    // runtime's table of handles by address), anywhere it can reach, and puts another object
    // there; the object fetched again is the container's own.
    Run("Map = SScriptObjectIntMap() Target = Map:CreateAdd(1) Target:ResetNumProbCnt(1) "
        "Target:SetNumAsInt(0, 42) Other = SDATETIME() Rewritten = 0 "
        "local seen = {} "
        "local function walk(t, depth) "
        "  if seen[t] or depth > 6 then return end seen[t] = true "
        "  for k, v in pairs(t) do "
        "    if rawequal(v, Target) and type(k) == 'userdata' then "
        "      rawset(t, k, Other) Rewritten = Rewritten + 1 end "
        "    if type(v) == 'table' then walk(v, depth + 1) end "
        "  end "
        "  local mt = getmetatable(t) if type(mt) == 'table' then walk(mt, depth + 1) end "
        "end "
        "walk(_G, 0) walk(getmetatable(Target), 0) Target = nil collectgarbage()");
    EXPECT_EQ(Eval("Rewritten"), "0");
    EXPECT_EQ(Eval("tolua.type(Map:Find(1)) .. ' ' .. Map:Find(1):GetNumAsInt(0)"),
              "SScriptObject 42");
}

class CfgToolClassTableTest : public ::testing::Test
{
protected:
    CfgToolClassTableTest() : env(SCreateScriptEnv("CfgToolEnv"))
    {
        EXPECT_NE(env.env, nullptr);
        L = env->GetLuaState();
        EXPECT_EQ(tolua_cfgtool_open(L), 1);
        // The tool's package makes no buffers: bytes a script chose, as a light userdata.
        for (size_t i = 0; i < sizeof chosen; i += 4)
            std::memcpy(chosen + i, "\xef\xbe\xad\xde", 4);
        lua_pushlightuserdata(L, chosen);
        lua_setglobal(L, "Bytes");
    }

    EnvHolder env;
    lua_State* L = nullptr;
    unsigned char chosen[64];
};

TEST_F(CfgToolClassTableTest, EveryFunctionOfTheToolsClassTablesRefusesAWrongSelf)
{
    TClassTableProbe probe(
        L,
        ForeignValues("Bytes", "(function() local v = SCompoundVar() v:delete() return v end)()"),
        {"SCompoundVar()", "SNpcNumeric()"});
    std::string failure;
    ASSERT_TRUE(probe.Run(failure)) << failure;
    EXPECT_EQ(probe.Misanswered(), std::vector<std::string>());
    for (const char* what : {"SCompoundVar.collector", "SNpcNumeric.collector"})
        EXPECT_TRUE(probe.Made(what)) << what;
}
} // namespace
