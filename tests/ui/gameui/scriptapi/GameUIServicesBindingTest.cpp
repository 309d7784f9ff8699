/*
 * Exercises the service bindings with real objects behind them and checks what scripts read, what
 * C++ holds afterwards and what reaches the disk or the log. Objects made in C++ are published as
 * Lua globals and stay owned by the test. The users folder and the logger's output are
 * process-wide settings, so SetUp points them at test objects and TearDown puts them back. Bound
 * functions return their own result first, if they have one, and then the texts they were given,
 * which is why many expected strings repeat the arguments.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/SUIAppController.h"

#include <tolua++.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

// The UI service bindings on the UI's Lua state with both game packages open: the display
// record, a settings store over a temporary users folder, the UI logger writing to a test
// output and the key-name table.
namespace
{
class GameUIServicesBindingTest : public GameUIScriptFixture
{
protected:
    // The folder is redirected before the store is created, so the store never works on a real
    // users folder.
    void SetUp() override
    {
        SUIGameConfigs::SetUsersRoot(m_users.c_str());
        GetUiLogger()->SetOutput(&m_log);
        m_store = std::make_unique<SUIGameConfigs>();
        Push("store", m_store.get(), "SUIGameConfigs");
    }

    // Deletes the store first, then unhooks the log and the folder while their objects still
    // exist. The Lua global `store` is left pointing at a deleted object, so no script may use it
    // after this.
    void TearDown() override
    {
        m_store.reset();
        GetUiLogger()->SetOutput(nullptr);
        SUIGameConfigs::SetUsersRoot(nullptr);
    }

    void Push(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, name);
    }

    // All results of `chunk`, joined by ",".
    std::string All(const std::string& chunk)
    {
        const Result result = Run(chunk);
        if (!result.ok)
            return "error: " + result.error;
        // The comma is added only once there is some text, so the first result has to be non-empty
        // for the columns to line up. The chunks in these tests keep to that.
        std::string joined;
        for (const std::string& value : result.values)
            joined += (joined.empty() ? "" : ",") + value;
        return joined;
    }

    void WriteUsersFile(const std::string& name, const std::string& text)
    {
        // Creates the parent folder too, which names such as "1234/s.cfg" need. The stream is a
        // temporary, so the file is closed and complete when the function returns.
        std::filesystem::create_directories((m_users / name).parent_path());
        std::ofstream(m_users / name, std::ios::binary) << text;
    }

    // Declared before `m_users`, which is built from it: members are initialised in the order they
    // are declared.
    TTempDir m_dir;
    std::filesystem::path m_users = m_dir / "users";
    TLineOutput m_log;
    std::unique_ptr<SUIGameConfigs> m_store;
};

TEST_F(GameUIServicesBindingTest, TheDisplayRecordTakesNumbersOnly)
{
    // The record lives on the test's stack and Lua only points at it, so `d` is valid for the
    // length of this test.
    SDisplaySettings record;
    record.bFullScreen = 1;
    Push("d", &record, "SDisplaySettings");
    // Numbers are fitted to the field: 3.7 is cut to 3, -1 becomes 0 in an unsigned field and does
    // not wrap round, the text '800' is read as a number, and -5 stays as it is in a signed field.
    ASSERT_TRUE(Run("d.enQuality = 3.7 d.uWidth = -1 d.uHeight = '800' d.nMainVolume = -5").ok);
    EXPECT_EQ(record.enQuality, 3);
    EXPECT_EQ(record.uWidth, 0u);
    EXPECT_EQ(record.uHeight, 800u);
    EXPECT_EQ(record.nMainVolume, -5);
    // The field reads as the number 1 and not as a boolean. In Lua the number 0 counts as true, so
    // scripts must compare it.
    EXPECT_EQ(Eval("type(d.bFullScreen) .. d.bFullScreen"), "number1");
    EXPECT_EQ(ErrorOf("d.uWidth = nil"), "invalid type in variable assignment.\n     value "
                                         "is 'nil'; 'number' expected.\n");
    EXPECT_EQ(ErrorOf("d.uWidth = 'wide'"), "invalid type in variable assignment.\n     "
                                            "value is 'string'; 'number' expected.\n");
    // The class table in place of a record: no record behind it.
    EXPECT_EQ(ErrorOf("return GameUI.SDisplaySettings.uWidth"),
              "invalid 'self' in accessing variable 'uWidth'");
    // There is no constructor, so scripts can only work on records handed to them. The raw read
    // skips anything inherited.
    EXPECT_EQ(Eval("rawget(GameUI.SDisplaySettings, 'new')"), "nil");
}

TEST_F(GameUIServicesBindingTest, StoreTextsComeBackAfterTheResult)
{
    // Nothing is stored yet, so the default is returned, followed by the section, key and default
    // passed in.
    EXPECT_EQ(All("return store:GetString('Display', 'Mode', 'x')"), "x,Display,Mode,x");
    EXPECT_EQ(All("return store:SetBool('S', 'b', 1)"), "S,b");
    EXPECT_EQ(All("return store:GetBool('S', 'b', 0)"), "1,S,b");
    // Only a stored 1 has read as true so far: after storing 2 the result is 0, and not the
    // default 1.
    EXPECT_EQ(All("store:SetBool('S', 'b', 2) return store:GetBool('S', 'b', 1)"), "0,S,b");
    // An empty text is no number, so the default 7 is returned; the same goes for 'ten' below.
    EXPECT_EQ(All("store:SetString('S', 'e', '') return store:GetUInt('S', 'e', 7)"), "7,S,e");
    EXPECT_EQ(All("store:SetString('S', 't', 'ten') return store:GetUInt('S', 't', 7)"), "7,S,t");
    EXPECT_EQ(All("return store:SetString('S', 'k', 'v')"), "S,k,v");
    // -3 is stored as 0, and since that is a real value it is returned in place of the default.
    EXPECT_EQ(All("store:SetUInt('S', 'n', -3) return store:GetUInt('S', 'n', 7)"), "0,S,n");
    EXPECT_EQ(Eval("store:Save()"), "0"); // nothing loaded yet
    EXPECT_EQ(Eval("GameUI.TVK_CONFIG_ROOT .. GameUI.TVK_IDENTIFY .. GameUI.TVK_CONFIG .. "
                   "GameUI.TVK_NAME .. GameUI.TVK_VALUE"),
              "RootSectionKeyNameValue");
}

TEST_F(GameUIServicesBindingTest, LoadPicksItsOverloadAndTheStoreKeepsItsFolder)
{
    WriteUsersFile("a.cfg", "<Root><Section Name=\"S\"><Key Name=\"k\" Value=\"from a\"/>"
                            "</Section></Root>");
    WriteUsersFile("b.cfg", "<Root/>");
    WriteUsersFile("1234/s.cfg", "<Root><Section Name=\"S\"><Key Name=\"k\" Value=\"deep\"/>"
                                 "</Section></Root>");
    EXPECT_EQ(All("return store:Load('b')"), "1,b");
    // A plain Load reports success but keeps the file already loaded, so the key from a.cfg is not
    // found below. The third argument, 1, forces the change of file.
    EXPECT_EQ(All("return store:Load('a')"), "1,a"); // b stays loaded
    EXPECT_EQ(Eval("store:GetString('S', 'k', '-')"), "-");
    EXPECT_EQ(All("return store:Load('a', '', 1)"), "1,a,");
    EXPECT_EQ(Eval("store:GetString('S', 'k', '-')"), "from a");
    EXPECT_EQ(All("return store:Load('s', '/1234', 1)"), "1,s,/1234");
    EXPECT_EQ(Eval("store:GetString('S', 'k', '-')"), "deep");
    // Names or folders that climb out of the users folder with ".." give 0.
    EXPECT_EQ(All("return store:Load('../x', '', 1)"), "0,../x,");
    EXPECT_EQ(All("return store:Load('x', '../..', 1)"), "0,x,../..");
    // This is where "../x" would have ended up, one level above the users folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.cfg"));
    EXPECT_EQ(ErrorOf("store:Load({})"), "run:1: error in function 'Load'.\n     argument #2 is "
                                         "'table'; 'string' expected.\n");
}

TEST_F(GameUIServicesBindingTest, SavedValuesReachTheFileUnderTheStoreNames)
{
    // The store's names are the engine's: a script cannot rename them.
    EXPECT_EQ(ErrorOf("GameUI.TVK_VALUE = 'Other'"),
              "run:1: attempt to set read-only variable 'TVK_VALUE'");
    EXPECT_EQ(Eval("GameUI.TVK_VALUE"), "Value");
    // The load fails, but the store keeps the name, and so Save later knows which file to create.
    // Without any Load, Save returns 0.
    ASSERT_EQ(Eval("store:Load('common_configs')"), "0"); // no file yet
    ASSERT_TRUE(Run("store:SetUInt('GameConfigs', 'MusicVolume', 50)").ok);
    EXPECT_EQ(Eval("store:Save()"), "1");
    // Opened as binary so the comparison covers the exact bytes, line ends included.
    std::ifstream in(m_users / "common_configs.cfg", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, "<Root>\n"
                    "    <Section Name=\"GameConfigs\">\n"
                    "        <Key Name=\"MusicVolume\" Value=\"50\" />\n"
                    "    </Section>\n"
                    "</Root>\n");
}

TEST_F(GameUIServicesBindingTest, TheStoreAccessorsAreStaticAndDistinct)
{
    // Repeated calls give the same store, while different accessors give different ones.
    EXPECT_EQ(Eval("GameUI.SUIGameConfigs:GetCommonConfigs() == "
                   "GameUI.SUIGameConfigs:GetCommonConfigs()"),
              "true");
    EXPECT_EQ(Eval("GameUI.SUIGameConfigs:GetUserConfigs() ~= "
                   "GameUI.SUIGameConfigs:GetAccountConfigs()"),
              "true");
    // Called with a dot, the accessor lacks the class table it expects as its first argument and
    // raises an error.
    EXPECT_NE(ErrorOf("GameUI.SUIGameConfigs.GetUserConfigs()").find("error in function"),
              std::string::npos);
}

TEST_F(GameUIServicesBindingTest, ScriptLogTextsAreNeverFormats)
{
    // Five log calls produce four lines, because the nil text writes nothing.
    ASSERT_TRUE(Run("local log = GameUI.GetUiLogger() log:WriteLog('50%%') log:WriteLog('%s%n') "
                    "log:WriteLog(nil) log:WriteLog(string.rep('w', 3000)) log:Timing()")
                    .ok);
    const std::vector<std::string> lines = m_log.Take();
    ASSERT_EQ(lines.size(), 4u);
    // The date and time parts may have a single digit, as they are not padded. The doubled percent
    // sign comes out as one, while '%s%n' is logged as typed.
    const std::regex stamp(R"(^< \d{1,4}-\d{1,2}-\d{1,2} \| \d{1,2}:\d{1,2}:\d{1,2} \| > 50%$)");
    EXPECT_TRUE(std::regex_match(lines[0], stamp)) << lines[0];
    EXPECT_EQ(lines[1].substr(lines[1].find("| > ") + 4), "%s%n");
    // A text of 3000 characters is cut to 2046. The offset of 4 skips the "| > " that ends the
    // stamp.
    EXPECT_EQ(lines[2].substr(lines[2].find("| > ") + 4), std::string(2046, 'w'));
    EXPECT_EQ(lines[3].substr(lines[3].find("| > ") + 4, 6), "time: ");
}

TEST_F(GameUIServicesBindingTest, KeyNamesByTheirLowBits)
{
    struct Case
    {
        const char* expression;
        const char* name;
    };
    // 257 is 256 + 1 and gives the same name as 1, so the higher bit is ignored. A key without a
    // name gives an empty text.
    const Case cases[] = {
        {"keys:GetKeyName(1)", "Esc"},
        {"keys:GetKeyName(257)", "Esc"},
        {"keys:GetKeyName(29)", ""},
        {"keys:GetKeyName(16)", "Q"},
        {"keys:GetSysKeyName(3)", ""},
        {"keys:GetSysKeyName(128)", "a"},
        {"keys:GetSysKeyName(1)", "LeftMouse"},
    };
    // Stores the table in a global first, since each case below is evaluated as a separate chunk.
    ASSERT_TRUE(Run("keys = GameUI.SInputKeysNameMap:Instance()").ok);
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.name) << c.expression;
}
} // namespace
