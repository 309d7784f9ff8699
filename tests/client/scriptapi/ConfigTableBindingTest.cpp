/*
 * Tests how Lua scripts declare, load and read tab and ini configuration tables, and how they
 * register timed callbacks, in two script environments. A creator collects column or key
 * declarations, DoCreate reads its file into a table, and the getters address values by
 * declaration index. The fixture installs its registry, log, scheduler, package manager and Client
 * environment globally, so TearDown has to take them back before the next test. Run and Eval act
 * on the Client environment, RunCfg and EvalCfg on the hook's, and a global that a script sets
 * stays there for later calls in the same test.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SLogicCfgMgr.h"
#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/scriptapi/CfgToolOpen.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/STime.h"
#include "tests/client/scriptapi/ClientScriptTestSupport.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// The Client environment with client_all and, beside it, the environment of
// the configuration hook with the configuration-tool package, over a fresh
// working folder (game paths are relative to it) with a package manager
// that finds plain files, a configuration registry, a client log and the
// tick scheduler on the test clock.
class ConfigTableBindingTest : public ClientScriptTest
{
protected:
    ConfigTableBindingTest() : cfgEnv(SCreateScriptEnv("CfgToolEnv")) {}

    // The order matters: relative paths resolve against the temporary folder only once
    // current_path has changed, and Init reads the paklist.txt written just before it. When an
    // ASSERT fails here, GoogleTest skips the test body but still runs TearDown.
    void SetUp() override
    {
        ASSERT_NE(cfgEnv.env, nullptr);
        cfgEnv->SetPrinter(&cfgPrinter);
        ASSERT_EQ(tolua_cfgtool_open(cfgEnv->GetLuaState()), 1);

        ASSERT_FALSE(m_dir.Path().empty());
        // Kept so that TearDown can leave the temporary folder before m_dir is destroyed.
        m_oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.Path());
        std::filesystem::create_directories("settings");
        WriteFile("paklist.txt", "[PakDir]\r\n./res\r\n[PakUpdateNamePerfix]\r\nupdate\r\n"
                                 "[Paks]\r\n\r\n[Local]\r\n0\r\n");
        ASSERT_EQ(m_manager.Init("paklist.txt", 0, nullptr), 1);
        SPakfileMgr::SetInstance(&m_manager);
        SSetClientLog(&m_log);
        // The test clock is in place before the scheduler is built; the callback test then moves
        // it forward in steps of 1000 ms.
        STimeSetTestMilliSecondes(1000);
        m_registry = new SLogicCfgMgr();
        SSetLogicCfgMgr(m_registry);
        m_scheduler = std::make_unique<STimeTaskScheduler>();
        SSetTimeTaskScheduler(m_scheduler.get());
        // Timed callbacks run in the environment installed here, even when the hook's environment
        // registered them.
        SSetClientScriptEnv(env.env);
    }

    // Undoes SetUp roughly from its end: a global pointer is cleared before the object behind it
    // is released or shut down. The scheduler and the package manager are members, so they are
    // destroyed only after this method.
    void TearDown() override
    {
        SSetClientScriptEnv(nullptr);
        SSetTimeTaskScheduler(nullptr);
        SSetLogicCfgMgr(nullptr);
        // Null when an assertion in SetUp failed before the registry was created.
        if (m_registry)
            m_registry->Release();
        STimeClearTestClock();
        SSetClientLog(nullptr);
        SPakfileMgr::SetInstance(nullptr);
        m_manager.Shutdown();
        std::filesystem::current_path(m_oldCwd);
    }

    // Binary mode keeps each \r\n as written on every platform, and trunc replaces a file written
    // earlier in the test, as TabTableEdgeFiles does with head.txt.
    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    // Runs `text` in the configuration-tool environment.
    void RunCfg(const std::string& text)
    {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(cfgEnv->DoString(text.c_str()), 1) << text << "\n" << cfgPrinter.Joined();
    }

    // The Lua expression `expression` in the configuration-tool environment, as text.
    std::string EvalCfg(const std::string& expression)
    {
        // tostring turns nil and booleans into text that can be compared. The value travels
        // through the global `result`, which a script may also set itself: the refusal test stores
        // its message there and then evaluates `result`.
        RunCfg("result = tostring(" + expression + ")");
        lua_State* state = cfgEnv->GetLuaState();
        lua_getglobal(state, "result");
        // The characters belong to Lua, so they are copied while the value is still on the stack.
        std::string value = lua_tostring(state, -1);
        lua_pop(state, 1);
        return value;
    }

    // Both environments: the same script gives the same answer in each.
    void ExpectInBoth(const std::string& setup, const std::string& expression,
                      const std::string& expected)
    {
        // The globals made by `setup` remain in both environments, so a test can go on using the
        // same `t` afterwards.
        Run(setup);
        EXPECT_EQ(Eval(expression), expected) << "Client: " << expression;
        RunCfg(setup);
        EXPECT_EQ(EvalCfg(expression), expected) << "CfgToolEnv: " << expression;
    }

    // Declared before cfgEnv, and so destroyed after it, because that environment is given a
    // pointer to this printer.
    RecordingPrinter cfgPrinter;
    EnvHolder cfgEnv;
    TTempDir m_dir;
    std::filesystem::path m_oldCwd;
    SPakfileMgr m_manager;
    SStrOutput m_log;
    SLogicCfgMgr* m_registry = nullptr;
    std::unique_ptr<STimeTaskScheduler> m_scheduler;
    // Built-in creators outlive the registry's tables, which point at them.
    STabConfigCreator m_builtIn{"./settings/builtin.txt"};
};

TEST_F(ConfigTableBindingTest, ClassTablesAndConstants)
{
    // Names lists a class table's functions without the keys that start with "__", and sorts them
    // because pairs visits keys in no fixed order. Comparing the whole list catches an added
    // method as well as a lost one.
    const std::string names =
        "function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
        "  table.sort(list) return table.concat(list, ' ') end";
    Run(names);
    RunCfg(names);
    const char* const expected[][2] = {
        {"STabConfigHelper", "GetFloat GetInt GetRowNum GetStr"},
        {"STabConfigCreator", "DecColFloat DecColInt DecColStr DoCreate SetFilePath"},
        {"SIniConfigHelper", "GetFloat GetInt GetStr"},
        {"SIniConfigCreator", "BeginDecSection DecKeyFloat DecKeyInt DecKeyStr DoCreate "
                              "EndDecSection LocateDecSection SetFilePath"},
    };
    for (const auto& row : expected)
    {
        EXPECT_EQ(Eval(std::string("Names(") + row[0] + ")"), row[1]) << row[0];
        EXPECT_EQ(EvalCfg(std::string("Names(") + row[0] + ")"), row[1]) << row[0];
    }
    // STRUE, SFALSE and SNULL give "100", the length limit gives 64, and the nine rates from
    // STTL_100FPS to STTL_1FPS count from 0 to 8, which puts STTL_NUM at 9.
    const std::string constants =
        "STRUE .. SFALSE .. SNULL .. ' ' .. TVK_INICFG_DEF_STR_VAL_MAXLEN .. ' ' .. "
        "STTL_100FPS .. STTL_40FPS .. STTL_24FPS .. STTL_20FPS .. STTL_10FPS .. STTL_5FPS .. "
        "STTL_3FPS .. STTL_2FPS .. STTL_1FPS .. STTL_NUM";
    EXPECT_EQ(Eval(constants), "100 64 0123456789");
    EXPECT_EQ(EvalCfg(constants), "100 64 0123456789");
    EXPECT_EQ(EvalCfg("type(SCTest) .. type(SPlatformTest)"), "nilnil");
    EXPECT_EQ(Eval("type(SCTest) .. type(SPlatformTest)"), "functionfunction");
}

// A getter's second argument is the position of the declaration, not of the column in the file: Id
// is 0, Name 1, Rate 2, Missing 3 and the second Name 4. A column the file lacks still takes up
// its index. Rows count from the file's third line, so four lines give two rows.
TEST_F(ConfigTableBindingTest, TabTableReadsByDeclarationIndex)
{
    WriteFile("settings/t.txt", "Id\tName\tRate\tExtra\r\n0\t0\t0\t0\r\n"
                                "7\tsword\t1.5\t9\r\n-3\tshield\t0.25\t8\r\n");
    // The 2 given to DecColStr does not shorten the text: "sword" comes back whole, unlike the ini
    // key of length 4 in IniTableDeclarations.
    ExpectInBoth("c = SCreateAutoDelTabCfgCreator('./settings/t.txt') "
                 "c:DecColInt('Id') c:DecColStr('Name', 2) c:DecColFloat('Rate') "
                 "c:DecColInt('Missing') c:DecColStr('Name') t = c:DoCreate()",
                 "t:GetRowNum() .. ' ' .. t:GetInt(1, 0) .. ' ' .. t:GetStr(0, 1) .. ' ' .. "
                 "t:GetFloat(1, 2) .. ' ' .. t:GetInt(0, 3) .. ' ' .. t:GetStr(1, 4)",
                 "2 -3 sword 0.25 -1 shield");
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // An index out of range, a column the file lacks and a getter of the wrong kind all give the
    // fallback: -1 for GetInt, an empty text for GetStr, 0 for GetFloat. Nothing is converted, so
    // GetFloat(0, 0) is 0 although the Id there is 7. The last two cases are ordinary reads.
    const Case cases[] = {
        {"t:GetInt(2, 0)", "-1"},     {"t:GetStr(-1, 1)", ""},     {"t:GetFloat(0, 5)", "0"},
        {"t:GetStr(0, 0)", ""},       {"t:GetInt(0, 1)", "-1"},    {"t:GetFloat(0, 0)", "0"},
        {"t:GetStr(0, 3)", ""},       {"t:GetFloat(0, 3)", "0"},   {"t:GetInt(0, -1)", "-1"},
        {"t:GetStr(1, 1)", "shield"}, {"t:GetFloat(0, 2)", "1.5"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Eval(test.expression), test.value) << test.expression;
}

TEST_F(ConfigTableBindingTest, TablesFromFilesOutsideTheApplicationsFoldersAreRefused)
{
    TTempDir outside;
    WriteFile(outside / "t.txt", "Id\tName\r\n0\t0\r\n7\tsecret\r\n");
    WriteFile(outside / "i.ini", "[S]\r\nk=secret\r\n");
    WriteFile("settings/t.txt", "Id\tName\r\n0\t0\r\n7\tinside\r\n");
    const std::string table = outside / "t.txt";
    // The last path climbs out through "..": settings/.. is the working folder, and one more step
    // is its parent. The test writes no file there, so the refusal rests on the path alone.
    const std::pair<std::string, std::string> refused[] = {
        {"SCreateAutoDelTabCfgCreator('" + table + "')",
         "SCreateAutoDelTabCfgCreator: '" + table + "'"},
        {"SCreateAutoDelIniCfgCreator('" + (outside / "i.ini") + "')",
         "SCreateAutoDelIniCfgCreator: '" + (outside / "i.ini") + "'"},
        {"c:SetFilePath('" + table + "')", "STabConfigCreator:SetFilePath: '" + table + "'"},
        {"c:SetFilePath('./settings/../../t.txt')",
         "STabConfigCreator:SetFilePath: './settings/../../t.txt'"},
    };
    // Each environment needs its own creator `c`, which the SetFilePath cases and the final
    // DoCreate use.
    const std::string setup = "c = SCreateAutoDelTabCfgCreator('./settings/t.txt') "
                              "c:DecColInt('Id') c:DecColStr('Name')";
    Run(setup);
    RunCfg(setup);
    for (const auto& each : refused)
    {
        const std::string expected = each.second + " is outside the application's folders";
        EXPECT_NE(ErrorOf("return " + each.first).find(expected), std::string::npos)
            << "Client: " << each.first;
        // A call that succeeds leaves an empty text, in which the search below finds nothing, so
        // the case fails.
        RunCfg("local ok, message = pcall(function() return " + each.first +
               " end) result = ok and '' or tostring(message)");
        EXPECT_NE(EvalCfg("result").find(expected), std::string::npos)
            << "CfgToolEnv: " << each.first;
    }
    // The creator keeps the file it had, inside.
    EXPECT_EQ(Eval("c:DoCreate():GetStr(0, 1)"), "inside");
    EXPECT_EQ(EvalCfg("c:DoCreate():GetStr(0, 1)"), "inside");
}

// A header with one more line makes a table of 0 rows, while a single line or a missing file makes
// DoCreate return nil. One creator serves throughout, so a failed DoCreate must leave it usable.
TEST_F(ConfigTableBindingTest, TabTableEdgeFiles)
{
    WriteFile("settings/head.txt", "Id\r\n1\r\n");
    WriteFile("settings/one.txt", "Id\r\n");
    Run("c = SCreateAutoDelTabCfgCreator('./settings/head.txt') c:DecColInt('Id') "
        "t = c:DoCreate()");
    EXPECT_EQ(Eval("t ~= nil"), "true");
    EXPECT_EQ(Eval("t:GetRowNum() .. ' ' .. t:GetInt(0, 0)"), "0 -1");

    // A file of one line builds nothing; the creator keeps its columns.
    Run("c:SetFilePath('./settings/one.txt')");
    EXPECT_EQ(Eval("c:DoCreate()"), "nil");
    Run("c:SetFilePath('./settings/missing.txt')");
    EXPECT_EQ(Eval("c:DoCreate()"), "nil");
    // The file now has one counted row. The new table reads 5 from it while `t`, built earlier,
    // still has 0 rows: a table does not follow later changes to its file.
    WriteFile("settings/head.txt", "Id\r\n1\r\n5\r\n");
    Run("c:SetFilePath('./settings/head.txt') t2 = c:DoCreate()");
    EXPECT_EQ(Eval("t2:GetInt(0, 0) .. ' ' .. t:GetRowNum()"), "5 0");

    // Tables made by DoCreate have no name.
    EXPECT_EQ(Eval("SGetCfgAsTab('./settings/head.txt')"), "nil");
}

// Each BeginDecSection opens a new section index even for a repeated name, so S is 0, S again is 1
// and T is 2. LocateDecSection returns 1 and sends later keys to the first section of that name,
// which makes `added` key 3 of section 0. When it finds nothing it returns 0 and the current
// section stays, so the second `m` becomes key 4 of S.
TEST_F(ConfigTableBindingTest, IniTableDeclarations)
{
    WriteFile("settings/i.ini", "[S]\r\nk=abcdefgh\r\nn=5\r\nf=2.5\r\nadded=11\r\n"
                                "[T]\r\nm=6\r\nlater=12\r\n");
    // The value of k has eight characters; the declared length of 4 cuts it to "abcd".
    ExpectInBoth("c = SCreateAutoDelIniCfgCreator('./settings/i.ini') "
                 "c:DecKeyInt('before') c:BeginDecSection('S') c:DecKeyStr('k', 4) "
                 "c:DecKeyInt('n') c:DecKeyFloat('f') c:EndDecSection() "
                 "c:BeginDecSection('S') c:DecKeyInt('n') c:EndDecSection() "
                 "c:BeginDecSection('T') c:DecKeyInt('m') "
                 "found = c:LocateDecSection('S') c:DecKeyInt('added') "
                 "missing = c:LocateDecSection('none') c:DecKeyInt('m') "
                 "t = c:DoCreate()",
                 "found .. missing .. ' ' .. t:GetStr(0, 0) .. ' ' .. t:GetInt(0, 1) .. ' ' .. "
                 "t:GetFloat(0, 2) .. ' ' .. t:GetInt(0, 3) .. ' ' .. t:GetInt(0, 4) .. ' ' .. "
                 "t:GetInt(1, 0) .. ' ' .. t:GetInt(2, 0)",
                 "10 abcd 5 2.5 11 -1 5 6");
    // After the failed locate "m" went to S, which lacks it; the key declared before any
    // section went nowhere; T's values are intact although S grew without EndDecSection.
    EXPECT_EQ(Eval("t:GetInt(0, 5) .. ' ' .. t:GetInt(2, 1) .. ' ' .. t:GetInt(3, 0)"), "-1 -1 -1");
    // A getter of another kind than the key's.
    EXPECT_EQ(Eval("t:GetInt(0, 0) .. '|' .. t:GetStr(0, 1) .. '|' .. t:GetFloat(0, 1)"), "-1||0");
}

// Zero and negative lengths are accepted and read as an empty text, and the int and float getters
// give their usual fallbacks. DoCreate also works while the section is still open.
TEST_F(ConfigTableBindingTest, IniTextKeyOfLengthZeroReadsAsAnIntStaysInside)
{
    WriteFile("settings/z.ini", "[S]\r\nz=long text\r\n");
    Run("c = SCreateAutoDelIniCfgCreator('./settings/z.ini') c:BeginDecSection('S') "
        "c:DecKeyStr('z', 0) c:DecKeyStr('neg', -5) t = c:DoCreate()");
    EXPECT_EQ(Eval("t:GetInt(0, 0) .. '|' .. t:GetStr(0, 0) .. '|' .. t:GetFloat(0, 0) .. '|' "
                   ".. t:GetStr(0, 1)"),
              "-1||0|");
    // A creator can be made for a file that does not exist; it is DoCreate that answers with nil.
    EXPECT_EQ(Eval("SCreateAutoDelIniCfgCreator('./settings/none.ini'):DoCreate()"), "nil");
}

// The order is the point: the creator is registered, the hook adds x, and only then does LoadAll
// build the table. Id and Name hold indexes 0 and 1, so x is 2 and reads 42 in the Client
// environment.
TEST_F(ConfigTableBindingTest, HookExtendsARegisteredCreatorBeforeTheLoad)
{
    WriteFile("settings/builtin.txt", "Id\tName\tx\ty\r\n0\t0\t0\t0\r\n4\tbow\t42\t43\r\n");
    m_builtIn.DecColInt("Id");
    m_builtIn.DecColStr("Name");
    ASSERT_EQ(m_registry->Register("t", &m_builtIn, 0), 1);
    RunCfg("SGetCreatorAsTab('t'):DecColInt('x')");
    ASSERT_EQ(m_registry->LoadAll(), 1);
    // The hook's environment goes away after the load; what it extended stays.
    cfgEnv.env->Release();
    // Leaves the holder without a pointer to the released environment; RunCfg and EvalCfg cannot
    // be used from here on.
    cfgEnv.env = nullptr;

    EXPECT_EQ(Eval("SGetCfgAsTab('t'):GetInt(0, 2) .. ' ' .. SGetCfgAsTab('t'):GetStr(0, 1)"),
              "42 bow");
    // Too late for the loaded table: index 3 gives -1 although the file has 43 in column y.
    Run("SGetCreatorAsTab('t'):DecColInt('y')");
    EXPECT_EQ(Eval("SGetCfgAsTab('t'):GetInt(0, 3)"), "-1");

    // Lookups of another kind, or of no registered name.
    EXPECT_EQ(Eval("SGetCfgAsIni('t')"), "nil");
    EXPECT_EQ(Eval("SGetCreatorAsIni('t')"), "nil");
    EXPECT_EQ(Eval("SGetCreatorAsTab('none')"), "nil");
    EXPECT_EQ(Eval("SGetCfgAsTab(nil)"), "nil");
}

TEST_F(ConfigTableBindingTest, RegisteredIniTableIsNoTabTable)
{
    WriteFile("settings/reg.ini", "[S]\r\nk=3\r\n");
    SIniConfigCreator ini("./settings/reg.ini");
    ini.BeginDecSection("S");
    ini.DecKeyInt("k");
    ASSERT_EQ(m_registry->Register("ini", &ini, 0), 1);
    ASSERT_EQ(m_registry->LoadAll(), 1);
    EXPECT_EQ(Eval("SGetCfgAsIni('ini'):GetInt(0, 0)"), "3");
    EXPECT_EQ(Eval("SGetCfgAsTab('ini')"), "nil");
    EXPECT_EQ(Eval("SGetCreatorAsTab('ini')"), "nil");
    EXPECT_EQ(Eval("SGetCreatorAsIni('ini') ~= nil"), "true");
    // The registry's table refers to the creator, which ends with the test.
    m_registry->Clear();
}

TEST_F(ConfigTableBindingTest, ScriptCallbacksFromTheHookRunInClient)
{
    RunCfg("SRegScriptCallback('n = (n or 0) + 1', STTL_1FPS)");
    // STTL_NUM is 9, so the rates end at 8. Neither call raises an error, which RunCfg would
    // report, but the text is not run and `m` stays nil.
    RunCfg("SRegScriptCallback('m = 1', 9) SRegScriptCallback('m = 1', -1)");
    EXPECT_EQ(m_scheduler->GetTriggerCount(STTL_1FPS), 1u);
    for (int i = 0; i < 3; ++i)
    {
        // A full second passes before each Tick, so the once-a-second callback runs every time and
        // three rounds give n = 3.
        STimeAdvanceTestMilliSecondes(1000);
        m_scheduler->Tick();
    }
    EXPECT_EQ(Eval("n"), "3");
    EXPECT_EQ(Eval("m"), "nil");
    EXPECT_EQ(EvalCfg("n"), "nil");
    // Nothing is pushed for the scheduler's flag.
    EXPECT_EQ(Eval("select('#', SRegScriptCallback('x = 1', STTL_1FPS))"), "0");
}

TEST_F(ConfigTableBindingTest, PlatformTestWritesItsLogLine)
{
    Run("SPlatformTest(5)");
    // 4294967295 has all 32 bits set, which the log line shows as the signed value -1.
    Run("SPlatformTest(4294967295)");
    Run("SCTest(1)");
    const std::string& log = m_log.GetString();
    EXPECT_NE(log.find("uVal:5 nTransed -1"), std::string::npos) << log;
    EXPECT_NE(log.find("uVal:-1 nTransed -1"), std::string::npos) << log;
    // The space after the 1 keeps longer numbers such as 10 from matching.
    EXPECT_EQ(log.find("uVal:1 "), std::string::npos) << log;
}

TEST_F(ConfigTableBindingTest, ArgumentErrors)
{
    WriteFile("settings/t.txt", "Id\r\n0\r\n1\r\n");
    // No i.ini is written in this test: making a creator does not need its file.
    Run("c = SCreateAutoDelTabCfgCreator('./settings/t.txt') "
        "i = SCreateAutoDelIniCfgCreator('./settings/i.ini')");
    struct Case
    {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"STabConfigCreator.DoCreate(nil)", "invalid 'self' in function 'DoCreate'"},
        {"SIniConfigCreator.SetFilePath(i, 'p')", "error in function 'SetFilePath'."},
        {"c:DecColInt('a', 1)", "error in function 'DecColInt'."},
        {"SRegScriptCallback('x = 1')", "error in function 'SRegScriptCallback'."},
        {"c:DecColStr('a', true)", "error in function 'DecColStr'."},
        // A table's getter needs the table, not its creator.
        {"STabConfigHelper.GetInt(c, 0, 0)", "error in function 'GetInt'."},
    };
    for (const Case& test : cases)
    {
        std::string error = ErrorOf(test.code);
        EXPECT_NE(error.find(test.error), std::string::npos) << test.code << "\n" << error;
    }
}
} // namespace
