#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <tolua++.h>

#include "client/logic/assembly/SClientCore.h"
#include "client/logic/assembly/SClientScriptOpeners.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/scriptapi/CfgToolOpen.h"
#include "client/scriptapi/ClientAllOpen.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptEnv.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/scriptapi/ExpectedConstants.h"
#include "tests/client/scriptapi/TScriptSurface.h"
#include "tests/engine/script/ScriptTestSupport.h"

namespace
{
typedef std::vector<std::string> RowFields;

RowFields SplitRow(const std::string& row)
{
    std::istringstream in(row);
    RowFields fields;
    std::string field;
    while (in >> field)
    {
        fields.push_back(field);
    }
    return fields;
}

std::string ConstantText(double value)
{
    std::ostringstream text;
    text.precision(17);
    text << value;
    return text.str();
}

// The committed table at `path`, checked to be readable.
TSurface ReadSurfaceTable(const char* path)
{
    std::string error;
    TSurface rows = TReadSurface(path, error);
    EXPECT_EQ(error, "") << path;
    return rows;
}

// The whole expected surface of client_all: the committed table with the
// constants kept beside the constant modules' tests. Array lengths are not
// visible to a dump, so arrays compare by name.
TSurface ExpectedClientAll()
{
    TSurface expected;
    for (const std::string& row : ReadSurfaceTable(TOLVEK_CLIENT_ALL_SURFACE))
    {
        RowFields f = SplitRow(row);
        expected.insert(f[0] == "array" ? "array " + f[1] + " " + f[2] + " -" : row);
    }
    for (const ExpectedConstant& c : ExpectedModuleConstants())
    {
        expected.insert(std::string("constant ") + c.module + " " + c.name + " " +
                        ConstantText(c.value));
    }
    for (const ExpectedConstant& c : ExpectedRootConstants())
    {
        expected.insert(std::string("constant _G ") + c.name + " " + ConstantText(c.value));
    }
    return expected;
}

// The one accepted difference from the table: a script's handle on a task in
// progress is a Lua-owned record that names the task instead of the task
// state's own queryer (which goes with its task), and tolua++ names a user type
// after the C++ type it holds, so the class table SProcTaskQueryer is the
// metatable of the type "SProcTaskQueryerRef". Its members are as listed.
TSurface AcceptedDifferences(const TSurface& expected)
{
    TSurface accepted = expected;
    accepted.erase("class - SProcTaskQueryer -");
    accepted.insert("class - SProcTaskQueryer type:SProcTaskQueryerRef");
    // Whether a unit's model loaded: a sample's check that its figures are drawn.
    accepted.insert("function SRepresentUnit GetModelState -");
    return accepted;
}

// Rows of `rows` counted by kind, by kind and owner ("_G" or "member"), the
// writable variables and the class flags.
std::map<std::string, int> CountKinds(const TSurface& rows)
{
    std::map<std::string, int> counts;
    for (const std::string& row : rows)
    {
        RowFields f = SplitRow(row);
        ++counts[f[0]];
        ++counts[f[0] + " " + (f[1] == "_G" ? "_G" : "member")];
        if (f[0] == "variable" && f[3] == "rw")
        {
            ++counts["writable"];
        }
        if (f[0] == "class")
        {
            for (const char* flag : {"base:", "new", "delete", "gc"})
            {
                if (f[3].find(flag) != std::string::npos)
                {
                    ++counts[std::string("class ") + flag];
                }
            }
        }
    }
    return counts;
}

// A Lua state of the environment `name`, its globals before any package.
class SurfaceState
{
public:
    explicit SurfaceState(const char* name) : env(SCreateScriptEnv(name))
    {
        EXPECT_NE(env.env, nullptr);
        env->SetPrinter(&printer);
        L = env->GetLuaState();
        before = TGlobalNames(L);
    }

    std::string Eval(const std::string& expression)
    {
        const std::string code = "result = tostring(" + expression + ")";
        EXPECT_EQ(env->DoString(code.c_str()), 1) << code << "\n" << printer.Joined();
        lua_getglobal(L, "result");
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return value;
    }

    // The error text of `code` run protected, "" when it ran.
    std::string ErrorOf(const std::string& code)
    {
        return Eval("select(2, pcall(function() " + code + " end)) or ''");
    }

    RecordingPrinter printer;
    EnvHolder env;
    lua_State* L = nullptr;
    std::set<std::string> before;
};

class ClientAllSurfaceTest : public ::testing::Test
{
protected:
    ClientAllSurfaceTest() : state("Client") { EXPECT_EQ(tolua_client_all_open(state.L), 1); }

    SurfaceState state;
};

// Names kept as the scripts spell them, with the owner that holds them and the
// spelling a tidier hand would have used.
struct KeptSpelling
{
    const char* owner;
    const char* name;
    const char* corrected;
};

const KeptSpelling KEPT_SPELLINGS[] = {
    {"SLogicMath", "AngeleTan", "AngleTan"},
    {"SRepresentCamera", "Forword", "Forward"},
    {"SRepresentCamera", "Backword", "Backward"},
    {"SRepresentUnit", "Destory", "Destroy"},
    {"SMeshUnit", "EnalbeActLoop", "EnableActLoop"},
    {"-", "SRepresentScence", "SRepresentScene"},
    {"_G", "SGetWeakday", "SGetWeekday"},
    {"SStringRes", "ItemResSring", "ItemResString"},
    {"_G", "STimeIntrvalToStr", "STimeIntervalToStr"},
    {"-", "SMovieSubtitileRole", "SMovieSubtitleRole"},
};

// The functions the container extension adds, by class.
const std::pair<const char*, const char*> EXTENSION_HELPERS[] = {
    {"SScriptObjectIntMap", "NextIter ToTable FromTable"},
    {"SScriptObjectUIntMap", "NextIter ToTable FromTable"},
    {"SScriptObjectStrMap", "NextIter ToTable FromTable"},
    {"SScriptUIntIntMap", "NextIter ToTable FromTable"},
    {"SScriptObjectList", "ToTable FromTable"},
    {"SScriptIntList", "ToTable FromTable"},
    {"SScriptUIntList", "ToTable FromTable"},
    {"SScriptStringList", "ToTable FromTable"},
    {"SScriptIntVector", "ToTable FromTable"},
    {"SScriptUIntVector", "ToTable FromTable"},
    {"SScriptObject", "ToTable FromTable"},
    {"SBinaryVector", "ToTable FromTable"},
    {"SScriptObjectVector", "ToTable FromTable Sort"},
    {"SBinaryPacker", "WriteScriptVal"},
    {"SBinaryParser", "ReadScriptVal"},
};
} // namespace

TEST(ClientAllSurfaceTableTest, CountsMatchThePackageTotals)
{
    TSurface table = ReadSurfaceTable(TOLVEK_CLIENT_ALL_SURFACE);
    std::map<std::string, int> counts = CountKinds(table);
    EXPECT_EQ(counts["class"], 168);
    EXPECT_EQ(counts["class base:"], 11);
    EXPECT_EQ(counts["class new"], 35);
    EXPECT_EQ(counts["class delete"], 32);
    EXPECT_EQ(counts["class gc"], 37);
    EXPECT_EQ(counts["function"], 2807);
    EXPECT_EQ(counts["function _G"], 134);
    EXPECT_EQ(counts["variable"], 239);
    EXPECT_EQ(counts["variable _G"], 2);
    EXPECT_EQ(counts["writable"], 216);
    EXPECT_EQ(counts["array"], 4);
    EXPECT_EQ(counts["module"], 19);
    EXPECT_EQ(counts["other"], 0);

    // Distinct constants: the root's, SMeshUnit's three and the modules'.
    std::map<std::string, int> all = CountKinds(ExpectedClientAll());
    EXPECT_EQ(all["constant"], 1757);
    EXPECT_EQ(all["constant _G"], 62);
    EXPECT_EQ(all["constant member"], 1695);

    // Fourteen classes have no member at all.
    std::set<std::string> owners;
    std::set<std::string> classes;
    for (const std::string& row : table)
    {
        RowFields f = SplitRow(row);
        (f[0] == "class" ? classes : owners).insert(f[0] == "class" ? f[2] : f[1]);
    }
    int empty = 0;
    for (const std::string& name : classes)
    {
        empty += owners.count(name) == 0 ? 1 : 0;
    }
    EXPECT_EQ(empty, 14);
}

TEST(ClientAllSurfaceTableTest, ArrayLengths)
{
    std::set<std::string> arrays;
    for (const std::string& row : ReadSurfaceTable(TOLVEK_CLIENT_ALL_SURFACE))
    {
        if (row.compare(0, 6, "array ") == 0)
        {
            arrays.insert(row);
        }
    }
    EXPECT_EQ(arrays, (std::set<std::string>{"array SClientInstRkLsdata PlayerInfo 5",
                                             "array SMapPathPosDetail szCameraAct 256",
                                             "array SNodeActionLoop ActionName 64",
                                             "array SNodeMoveTypeDesc ActionName 64"}));
}

TEST_F(ClientAllSurfaceTest, FreshStateEqualsTheExpectedSurface)
{
    TSurface dump = TDumpSurface(state.L, state.before);
    EXPECT_EQ(TSurfaceDiff(AcceptedDifferences(ExpectedClientAll()), dump), "");
}

TEST_F(ClientAllSurfaceTest, SpellingsAreKeptWithoutCorrectedTwins)
{
    TSurface dump = TDumpSurface(state.L, state.before);
    std::set<std::pair<std::string, std::string>> names;
    for (const std::string& row : dump)
    {
        RowFields f = SplitRow(row);
        names.insert({f[1], f[2]});
    }
    for (const KeptSpelling& kept : KEPT_SPELLINGS)
    {
        EXPECT_EQ(names.count({kept.owner, kept.name}), 1u) << kept.name;
        EXPECT_EQ(names.count({kept.owner, kept.corrected}), 0u) << kept.corrected;
    }
    EXPECT_EQ(state.Eval("rawget(_G, 'SApp')"), "nil");
}

TEST_F(ClientAllSurfaceTest, NamesRegisteredMoreThanOnce)
{
    const std::pair<const char*, const char*> cases[] = {
        {"STRUE .. SFALSE .. SNULL", "100"},
        {"TVK_INICFG_DEF_STR_VAL_MAXLEN", "64"},
        {"SLogicVector().X .. SLogicVector().Z", "-1-1"},
        {"SLogicVector(1, 2).Z", "0"},
        {"SLogicVector(SLogicVector(4, 5, 6)).Z", "6"},
        {"tolua.type(SLogicVector(SLogicVector(1, 2, 3)))", "SLogicVector"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(state.Eval(c.first), c.second) << c.first;
    }
    EXPECT_NE(state.ErrorOf("SGetInstFightSet(1)")
                  .find("error in function 'SGetInstFightSet'.\n"
                        "     argument #1 is 'number'; '[no object]' expected."),
              std::string::npos);
    EXPECT_NE(state.ErrorOf("SLogicVector('a', {})").find("error in function 'new'."),
              std::string::npos);
}

TEST_F(ClientAllSurfaceTest, DerivedClassesRegisteredBeforeTheirBase)
{
    // SNpcTemplateSet comes before STabConfigHelper, whose methods it still finds.
    SNpcTemplateSet* templates = new SNpcTemplateSet("npctemplate.txt", nullptr);
    SToluaPushUserType(state.L, templates, "SNpcTemplateSet");
    lua_setglobal(state.L, "templates");
    EXPECT_EQ(state.Eval("templates:GetRowNum()"), std::to_string(templates->GetRowNum()));
    EXPECT_EQ(state.Eval("rawget(SNpcTemplateSet, 'GetRowNum')"), "nil");

    // SMovieRole is a declared type without class table: a subtitle role passes
    // for one, and a role value has nothing to call.
    static int role = 0;
    SToluaPushUserType(state.L, &role, "SMovieSubtitileRole");
    tolua_Error error;
    EXPECT_EQ(tolua_isusertype(state.L, lua_gettop(state.L), "SMovieRole", 0, &error), 1);
    lua_pop(state.L, 1);
    static int plainRole = 0;
    SToluaPushUserType(state.L, &plainRole, "SMovieRole");
    lua_setglobal(state.L, "plainRole");
    EXPECT_EQ(state.Eval("tolua.type(plainRole)"), "SMovieRole");
    for (const char* member : {"ResetContent", "ClearContent", "GetName", "Play"})
    {
        EXPECT_EQ(state.Eval(std::string("plainRole.") + member), "nil") << member;
    }
    EXPECT_NE(state.ErrorOf("plainRole:ResetContent()"), "");
    lua_pushnil(state.L);
    lua_setglobal(state.L, "templates");
    templates->Release();
}

TEST(ClientAllInitScriptTest, AddsTheContainerHelpersAndTheClientGlobals)
{
    SurfaceState fresh("Client"); // the globals an environment starts with
    SClientScriptOpeners openers;
    openers.ClientAllOpen = &tolua_client_all_open;
    openers.CfgToolOpen = &tolua_cfgtool_open;
    SSetClientScriptOpeners(&openers);
    {
        SClientCore core;
        ASSERT_EQ(core.InitScript(), 1);
        lua_State* L = core.GetScriptEnv()->GetLuaState();

        TSurface expected = ExpectedClientAll();
        int helpers = 0;
        for (const auto& helper : EXTENSION_HELPERS)
        {
            for (const std::string& name : SplitRow(helper.second))
            {
                expected.insert(std::string("function ") + helper.first + " " + name + " -");
                ++helpers;
            }
        }
        EXPECT_EQ(helpers, 33);
        expected.insert("constant _G TVK_CLIENT 1");
        expected.insert("other _G TVK_PLATFORM string");
        EXPECT_EQ(TSurfaceDiff(AcceptedDifferences(expected), TDumpSurface(L, fresh.before)), "");

        lua_getglobal(L, "TVK_PLATFORM");
        EXPECT_STREQ(lua_tostring(L, -1), "IOS");
        lua_pop(L, 1);
    }
    SSetClientScriptOpeners(nullptr);
}

TEST(CfgToolSurfaceTest, FreshCfgToolEnvEqualsItsTable)
{
    TSurface table = ReadSurfaceTable(TOLVEK_CFGTOOL_SURFACE);
    std::map<std::string, int> counts = CountKinds(table);
    EXPECT_EQ(counts["class"], 16);
    EXPECT_EQ(counts["class base:"], 0);
    EXPECT_EQ(counts["class gc"], 2);
    EXPECT_EQ(counts["function"], 111);
    EXPECT_EQ(counts["variable"], 6);
    EXPECT_EQ(counts["constant"], 14); // 15 registrations, one name twice

    SurfaceState state("CfgToolEnv");
    EXPECT_EQ(tolua_cfgtool_open(state.L), 1);
    EXPECT_EQ(TSurfaceDiff(table, TDumpSurface(state.L, state.before)), "");
    // The packer is only a type here: the object has nothing to call.
    EXPECT_EQ(state.Eval("SGetGBinaryPacker() == nil or SGetGBinaryPacker().GetPtr == nil"),
              "true");
}
