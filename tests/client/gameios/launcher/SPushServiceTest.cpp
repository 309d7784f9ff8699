/*
 * Tests the push service from the outside: Build makes a Lua state for the data folder, publishes
 * G_Push and runs the strategy script, and SchedulePush later calls the script's Schedule method.
 * What the script asks of the platform ends up in the driver, which records notifications and
 * cancels, and script output and errors end up in the log. Strategy and the game settings must be
 * written before Build, since that is when they are read. Eval, Run and ErrorOf then look into the
 * finished state.
 */
#include "client/gameios/launcher/SPushService.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/script/SScriptSandbox.h"
#include "tests/client/gameios/launcher/TPushServiceFixture.h"
#include "tests/engine/script/TClassTableProbe.h"

// The push state built in a data folder, its package and the notifications
// its script plans.
namespace
{
// A strategy whose Schedule plans what the global `plan` says.
constexpr const char* PLANNING_STRATEGY =
    "function G_Push:Schedule() for _, p in ipairs(plan or {}) do p() end end";

// An environment factory that fails, for the case where the service has to live without a Lua
// state.
IScriptEnv* FailingEnv(const char* /*name*/)
{
    return nullptr;
}

// Bytes a script chose, as a light userdata: the address 0xdeadbeef repeated.
unsigned char g_chosenBytes[64];

// Plan wraps the code in a function stored in the global `plan`, and SchedulePush makes the
// strategy's Schedule call it. It therefore needs a built state whose Schedule is that of
// PLANNING_STRATEGY; with another strategy nothing is planned.
class SPushServiceTest : public TPushServiceFixture
{
protected:
    // Builds with the planning strategy and runs `code` in Schedule; the notifications planned.
    std::vector<SPlatformLocalNotification> Plan(const std::string& code)
    {
        // Leaves just this call's notifications in the result, so Plan can be used repeatedly on
        // one state.
        m_driver.Notifications.clear();
        EXPECT_EQ(Run("plan = { function() " + code + " end }"), 1) << code;
        m_service->SchedulePush();
        return m_driver.Notifications;
    }
};

TEST_F(SPushServiceTest, BuildPublishesGlobalsAndRunsTheStrategyIntoTheLog)
{
    // Three prints but two expected lines: the empty print has no entry in the list below. The
    // counter `ran` shows that the script ran once.
    Strategy("print('strategy loaded') print('') print('second line')\n"
             "ran = (ran or 0) + 1\n");
    EXPECT_EQ(m_service->HasPushState(), 0u);
    Build();
    EXPECT_EQ(m_service->HasPushState(), 1u);
    ASSERT_NE(Env(), nullptr);
    EXPECT_EQ(Eval("tolua.type(G_Push)"), "SPushService");
    EXPECT_EQ(Eval("g_OSType"), "1");
    EXPECT_EQ(Eval("ran"), "1");
    // Build leaves the process in the data folder, and relative script paths such as
    // 'push/own.ini' depend on that.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(m_data));
    const std::vector<std::string> expected = {"Service reloading..", "strategy loaded",
                                               "second line", "Service reload done.."};
    EXPECT_EQ(LogLines(), expected);
    EXPECT_STREQ(m_service->GetCharset(), "gbk");
}

TEST_F(SPushServiceTest, CharacterSetComesFromTheGameSettings)
{
    struct Case
    {
        const char* settings; // null: no file
        const char* charset;
    };
    const Case cases[] = {
        {nullptr, "gbk"},
        {"[Game]\r\nOther=1\r\n", "gbk"},
        {"[Game]\r\nResLang=utf-8\r\n", "utf-8"},
        {"[Other]\r\nResLang=utf-8\r\n", "gbk"},
    };
    // All rounds share one data folder, so the file of the round before is removed first. Each
    // Build reads the settings anew, and ResLang counts only under [Game].
    for (const Case& c : cases)
    {
        std::filesystem::remove(m_data + "/gamesettings.ini");
        if (c.settings != nullptr)
            TWriteFileBytes(m_data + "/gamesettings.ini", c.settings);
        Build();
        EXPECT_STREQ(m_service->GetCharset(), c.charset) << (c.settings ? c.settings : "none");
    }
}

TEST_F(SPushServiceTest, ScriptErrorsLandInTheLog)
{
    Strategy("print('before') error('strategy broke')");
    Build();
    const std::vector<std::string> lines = LogLines();
    // The four lines are the opening line, the print, the error and the closing line: a strategy
    // that raises does not stop the build.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "before");
    // Searched for and not compared whole, because Lua puts the place of the error in front of the
    // message.
    EXPECT_NE(lines[2].find("strategy broke"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "Service reload done..");
    EXPECT_EQ(m_service->HasPushState(), 1u);
}

TEST_F(SPushServiceTest, WithoutEnvironmentTheServiceExistsAndDoesNothing)
{
    // The factory is handed over at construction, so the service is replaced before the build.
    m_service.reset(new SPushService(&m_driver, &FailingEnv));
    Strategy("print('never')");
    Build();
    // HasPushState reports 1 although there is no environment, so it must not be taken as proof
    // that Env is usable.
    EXPECT_EQ(m_service->HasPushState(), 1u);
    EXPECT_EQ(Env(), nullptr);
    m_service->SchedulePush();
    m_service->Schedule();
    EXPECT_TRUE(m_driver.Notifications.empty());
    // Without an environment the build neither creates the log nor changes the current folder.
    EXPECT_FALSE(TPathExists(m_data + "/push/sys.log"));
    EXPECT_NE(std::filesystem::current_path(), std::filesystem::path(m_data));
}

TEST_F(SPushServiceTest, WithoutDataFolderNoLogAndNoScript)
{
    Strategy("ran = 1 print('never')");
    TWriteFileBytes(m_data + "/gamesettings.ini", "[Game]\r\nResLang=utf-8\r\n");
    // The strategy and the settings lie in m_data while the host names another folder, once empty
    // and once missing. Nothing from m_data may be picked up.
    for (const char* path : {"", "/nonexistent/data/folder"})
    {
        m_host.AppDataPath = path;
        Build();
        EXPECT_EQ(m_service->HasPushState(), 1u) << path;
        // The bindings do not depend on the folder: G_Push is published even when no script runs.
        EXPECT_EQ(Eval("tolua.type(G_Push)"), "SPushService") << path;
        EXPECT_EQ(Eval("ran"), "nil") << path;
        // The settings in m_data say utf-8, so the default shows that they were not read.
        EXPECT_STREQ(m_service->GetCharset(), "gbk") << path;
        EXPECT_FALSE(TPathExists(m_data + "/push/sys.log")) << path;
    }
}

TEST_F(SPushServiceTest, SecondBuildReplacesTheFirst)
{
    Strategy("count = 1 print('built')");
    Build();
    // Kept for the comparison alone; after the second build it is not used to reach a state.
    IScriptEnv* first = Env();
    // Both globals would survive if the state were reused. After the rebuild `count` is 1, from
    // the strategy, and `leftover` is gone.
    ASSERT_EQ(Run("count = 5 leftover = {}"), 1);
    Build();
    ASSERT_NE(Env(), nullptr);
    EXPECT_NE(Env(), first);
    EXPECT_EQ(Eval("count"), "1");
    EXPECT_EQ(Eval("leftover"), "nil");
    EXPECT_EQ(Eval("tolua.type(G_Push)"), "SPushService");
    // The log is emptied by each build.
    const std::vector<std::string> expected = {"Service reloading..", "built",
                                               "Service reload done.."};
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(SPushServiceTest, TriggerNotifyPlansOneNotification)
{
    Strategy(PLANNING_STRATEGY);
    Build();
    // With the later arguments left out, the notification fires at the current time, does not
    // repeat and carries badge number 1.
    const std::vector<SPlatformLocalNotification> planned =
        Plan("G_Push:TriggerNotify('title', 'hello')");
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].fireTime, NOW);
    EXPECT_EQ(planned[0].repeatInterval, SPlatformLocalNotification::REPEAT_NONE);
    EXPECT_EQ(planned[0].systemTimeZone, 1u);
    EXPECT_EQ(planned[0].badgeNumber, 1);
    EXPECT_EQ(planned[0].defaultSound, 1u);
    EXPECT_EQ(planned[0].alertBody, "hello");
}

TEST_F(SPushServiceTest, FireTimeAndRepetition)
{
    Strategy(PLANNING_STRATEGY);
    Build();
    struct Case
    {
        const char* args;
        int64_t fireTime;
        uint32_t repeat;
    };
    // The first number is the fire time, where 0 means now and a negative value is passed on. The
    // third is the repetition in seconds: 86400 gives a daily one and 604800, seven times that,
    // REPEAT_WEEKDAY. Other lengths such as 3600 or 1e12 give none, and 86400.9 counts as 86400.
    const Case cases[] = {
        {"0, 1, 86400", NOW, SPlatformLocalNotification::REPEAT_DAY},
        {"1800000000, 1, 604800", 1800000000, SPlatformLocalNotification::REPEAT_WEEKDAY},
        {"1800000000, 1, 3600", 1800000000, SPlatformLocalNotification::REPEAT_NONE},
        {"5, 7, -1", 5, SPlatformLocalNotification::REPEAT_NONE},
        {"-5, 1, 0", -5, SPlatformLocalNotification::REPEAT_NONE},
        {"0, 1, 86400.9", NOW, SPlatformLocalNotification::REPEAT_DAY},
        {"0, 1, 1e12", NOW, SPlatformLocalNotification::REPEAT_NONE},
    };
    for (const Case& c : cases)
    {
        const std::vector<SPlatformLocalNotification> planned =
            Plan(std::string("G_Push:TriggerNotify('t', 'x', ") + c.args + ")");
        ASSERT_EQ(planned.size(), 1u) << c.args;
        EXPECT_EQ(planned[0].fireTime, c.fireTime) << c.args;
        EXPECT_EQ(planned[0].repeatInterval, c.repeat) << c.args;
    }
}

TEST_F(SPushServiceTest, TextIsConvertedFromTheCharacterSet)
{
    Strategy(PLANNING_STRATEGY);
    Build();
    struct Case
    {
        const char* text; // a Lua string literal
        const char* body;
    };
    // Lua writes bytes in decimal, so \196\227 is C4 E3. Conversion keeps what came before the
    // first invalid byte, which leaves nothing when that byte comes first.
    const Case cases[] = {
        {"'\\196\\227\\186\\195'", "\xE4\xBD\xA0\xE5\xA5\xBD"}, // GBK "ni hao"
        {"'ab\\196\\227\\255\\255cd'", "ab\xE4\xBD\xA0"},       // invalid GBK after the first
        {"'\\255hello'", ""},
        {"''", ""},
    };
    for (const Case& c : cases)
    {
        const std::vector<SPlatformLocalNotification> planned =
            Plan(std::string("G_Push:TriggerNotify('t', ") + c.text + ")");
        // A text that converts to nothing still plans a notification, with an empty body.
        ASSERT_EQ(planned.size(), 1u) << c.text;
        EXPECT_EQ(planned[0].alertBody, c.body) << c.text;
    }
}

TEST_F(SPushServiceTest, LongUtf8TextIsCutBetweenCharacters)
{
    TWriteFileBytes(m_data + "/gamesettings.ini", "[Game]\r\nResLang=utf-8\r\n");
    Strategy(PLANNING_STRATEGY);
    Build();
    ASSERT_STREQ(m_service->GetCharset(), "utf-8");
    // The text has 1000 two-byte characters, 2000 bytes in all. 511 of them are kept, 1022 bytes,
    // as a 512th would make 1024.
    const std::vector<SPlatformLocalNotification> planned =
        Plan("G_Push:TriggerNotify('t', string.rep('\\195\\169', 1000))");
    ASSERT_EQ(planned.size(), 1u);
    std::string expected;
    for (int i = 0; i < 511; ++i)
        expected += "\xC3\xA9";
    EXPECT_EQ(planned[0].alertBody, expected);
    // The same with an odd start: one byte, then two-byte characters.
    EXPECT_EQ(SPushService::ConvertNotifyText(("a" + expected + "\xC3\xA9").c_str(), "utf-8"),
              "a" + expected);
    // An unknown character set and a null text both give an empty string and no failure.
    EXPECT_EQ(SPushService::ConvertNotifyText("x", "no-such-charset"), "");
    EXPECT_EQ(SPushService::ConvertNotifyText(nullptr, "gbk"), "");
}

TEST_F(SPushServiceTest, AUtf8TextWithCodePointsPastUnicodeEndsBeforeThem)
{
    // "]", U+1DDE01 in the old four-byte form, DEL: iconv reads the long form as a character.
    TWriteFileBytes(m_data + "/gamesettings.ini", "[Game]\r\nResLang=utf-8\r\n");
    Strategy(PLANNING_STRATEGY);
    Build();
    ASSERT_STREQ(m_service->GetCharset(), "utf-8");
    // The lead byte 247 is F7 and opens a four-byte form whose value lies past U+10FFFF, the end
    // of Unicode. The text ends before it, so the valid DEL behind it is lost too.
    const std::vector<SPlatformLocalNotification> planned =
        Plan("G_Push:TriggerNotify('t', '\\93\\247\\157\\184\\129\\127')");
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].alertBody, "]");
    // The same bytes are GBK text: two characters between the two ASCII ones.
    EXPECT_EQ(SPushService::ConvertNotifyText("\x5D\xF7\x9D\xB8\x81\x7F", "gbk"),
              "]\xE9\xB3\x9A\xE7\xAB\xB5\x7F");
    // FC opens the old six-byte form. Here it comes first, so nothing remains.
    EXPECT_EQ(SPushService::ConvertNotifyText("\xFC\x9D\x9D\x9D\x9D\x9D\x9D", "utf-8"), "");
}

TEST_F(SPushServiceTest, OtherMethodsAndArgumentChecks)
{
    Strategy(PLANNING_STRATEGY);
    Build();
    EXPECT_EQ(Run("G_Push:ClearNotify()"), 1);
    EXPECT_EQ(m_driver.Cancels, 1);
    // Both calls are accepted and leave the driver as it was.
    EXPECT_EQ(Run("G_Push:Breathe() G_Push:TimeStartup(1)"), 1);
    EXPECT_TRUE(m_driver.Notifications.empty());
    EXPECT_EQ(m_driver.Cancels, 1);
    // Two kinds of refusal: a nil self passes the type check and is caught as an invalid 'self',
    // while a wrong type or a wrong number of arguments is reported as an error in the function.
    // The dot in place of the colon lets a case choose its own self.
    const std::pair<const char*, const char*> errors[] = {
        {"G_Push:TimeStartup()", "error in function 'TimeStartup'."},
        {"G_Push.TriggerNotify(nil, 't', 'x')", "invalid 'self' in function 'TriggerNotify'"},
        {"G_Push:TriggerNotify('t')", "error in function 'TriggerNotify'."},
        {"G_Push:TriggerNotify('t', 'x', 0, 1, 0, 9)", "error in function 'TriggerNotify'."},
        {"G_Push.Breathe(nil)", "invalid 'self' in function 'Breathe'"},
        {"G_Push.ClearNotify({})", "error in function 'ClearNotify'."},
    };
    for (const auto& [code, error] : errors)
        EXPECT_NE(ErrorOf(code).find(error), std::string::npos) << code << ": " << ErrorOf(code);
    // A refused call must not have reached the driver before it raised.
    EXPECT_TRUE(m_driver.Notifications.empty());
    EXPECT_EQ(m_driver.Cancels, 1);
    // Scripts get neither a constructor nor a destructor, so they cannot make a second service or
    // free the one that C++ owns.
    EXPECT_EQ(Eval("SPushService.new"), "nil");
    EXPECT_EQ(Eval("SPushService.delete"), "nil");
}

TEST_F(SPushServiceTest, OneByteCodecFunctions)
{
    Strategy("");
    Build();
    struct Case
    {
        const char* call;
        const char* results;
    };
    // These bindings work on a single byte, whatever length the script claims: 1000000 gives the
    // same checksum of 'a' (97) as 1, and lengths of 0 or less give 0. The value 353 is 256 + 97,
    // so its low byte is again 97. The base64 calls likewise answer a claimed 4000000 as they
    // answer a small length.
    const Case cases[] = {
        {"SToCrc32(97, 1)", "3904355907 97"},
        {"SToCrc32(97, 0)", "0 97"},
        {"SToCrc32(97, -3)", "0 97"},
        {"SToCrc32(97, 1000000)", "3904355907 97"},
        {"SToCrc32(353, 1)", "3904355907 97"},
        {"SBase64Encode(0, 8, 5, 1)", "0 0 5"},
        {"SBase64Encode(7, 8, 5, 0)", "0 0 5"},
        {"SBase64Encode(7, 3, 5, 1)", "7 0 5"},
        {"SBase64Encode(7, 4000000, 5, 4000000)", "7 0 5"},
        {"SBase64Decode(7, 3, 65, 1)", "7 0 65"},
        {"SBase64Decode(7, 2, 65, 1)", "7 0 65"},
        {"SBase64Decode(7, 100, 65, 100)", "7 0 65"},
    };
    // Each call returns several values; joining them in a table lets one string comparison cover
    // them all.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(std::string("table.concat({") + c.call + "}, ' ')"), c.results) << c.call;
}

TEST_F(SPushServiceTest, PackageHoldsOnlyItsOwnNames)
{
    Strategy("");
    Build();
    // STabFile exists in this package, but without this method, so the call fails on a nil value.
    const std::string error = ErrorOf("STabFile:new_local():InsertColAtEnd('x')");
    EXPECT_NE(error.find("attempt to call method 'InsertColAtEnd' (a nil value)"),
              std::string::npos)
        << error;
    // A global that does not exist reads as nil, which is how the names kept out of the package
    // are checked.
    for (const char* name : {"SPBYTE", "SScriptEnvDumpStack", "SBinaryPacker", "STRUE",
                             "SGetGBinaryPacker", "Playerdef"})
        EXPECT_EQ(Eval(name), "nil") << name;
    for (const char* name :
         {"SCMalloc", "SCRealloc", "SCReallocKeep", "SCFree", "SGetFileCrcExt", "SGetTime",
          "SGetDateTime", "SToDataTime", "SFromDataTime", "SIniFile.new", "STabFile.new_local",
          "SDATETIME.new", "STabFile.WriteVal", "SIniFile.WriteVal"})
        EXPECT_EQ(Eval("type(" + std::string(name) + ")"), "function") << name;
    // The clock that scripts see is the fixture's fixed time, the same NOW that the fire times
    // above are compared with.
    EXPECT_EQ(Eval("SGetTime()"), std::to_string(NOW));
    // The INI and tab classes work as in the game's package.
    EXPECT_EQ(Eval("(function() local t = STabFile:new_local() t:InsertRowAfter(0) "
                   "t:WriteVal(1, 1, '42') return t:GetInt(1, 1, 0) end)()"),
              "42");
}

TEST_F(SPushServiceTest, FilesOutsideTheApplicationsFoldersAreRefused)
{
    const std::string outside = m_dir.Path() + "/outside";
    std::filesystem::create_directories(outside);
    TWriteFileBytes(outside + "/secret.ini", "[S]\r\nk=secret\r\n");
    TWriteFileBytes(outside + "/secret.tab", "Id\r\n7\r\n");
    TWriteFileBytes(m_data + "/push/own.ini", "[S]\r\nk=own\r\n");
    // The data folder is the application's folder, as the host names it.
    struct SFoldersReset
    {
        // The folders are static state of the sandbox. Resetting them in a destructor also covers
        // an ASSERT that leaves the test early; otherwise the setting would carry over into later
        // tests.
        ~SFoldersReset() { SScriptSandbox::SetFolders({}); }
    } reset;
    SScriptSandbox::SetFolders({m_data});
    Strategy("");
    Build();
    // The objects are kept in globals because the refused and the allowed saves below both need
    // something to write.
    ASSERT_EQ(Run("ini = SIniFile() ini:Load('push/own.ini') tab = STabFile() "
                  "tab:InsertRowAfter(0) tab:WriteVal(1, 1, '7')"),
              1);
    // The paths leave the folder in three ways: by climbing from the current folder, by an
    // absolute path, and by starting inside it, where 'push/..' is the data folder and the next
    // '..' leaves it. The message names the function and repeats the path as the script wrote it.
    const std::pair<std::string, std::string> refused[] = {
        {"SIniFile():Load('../outside/secret.ini')", "SIniFile:Load: '../outside/secret.ini'"},
        {"ini:Save('" + outside + "/saved.ini')", "SIniFile:Save: '" + outside + "/saved.ini'"},
        {"STabFile():Load('" + outside + "/secret.tab')",
         "STabFile:Load: '" + outside + "/secret.tab'"},
        {"tab:Save('push/../../outside/saved.tab')",
         "STabFile:Save: 'push/../../outside/saved.tab'"},
        {"SGetFileCrcExt('../outside/secret.ini')", "SGetFileCrcExt: '../outside/secret.ini'"},
    };
    for (const auto& each : refused)
    {
        const std::string error = ErrorOf("return " + each.first);
        EXPECT_NE(error.find(each.second + " is outside the application's folders"),
                  std::string::npos)
            << each.first << "\n"
            << error;
    }
    // The refusal has to come before the file is opened for writing, so no empty file may be left
    // behind either.
    EXPECT_FALSE(TPathExists(outside + "/saved.ini"));
    EXPECT_FALSE(TPathExists(outside + "/saved.tab"));
    // Inside the data folder the same calls work as before.
    EXPECT_EQ(Eval("ini:GetStr('S', 'k')"), "own");
    // The two saves are read back below, so the order matters: the files have to exist before the
    // loads.
    EXPECT_EQ(Eval("ini:Save('push/saved.ini')"), "1");
    EXPECT_EQ(Eval("tab:Save('push/saved.tab')"), "1");
    EXPECT_EQ(Eval("(function() local t = STabFile() t:Load('push/saved.tab') "
                   "return t:GetStr(1, 1) end)()"),
              "7");
    EXPECT_EQ(Eval("(function() local i = SIniFile() i:Load('push/saved.ini') "
                   "return i:GetStr('S', 'k') end)()"),
              "own");
}

TEST_F(SPushServiceTest, ScheduleWithoutScriptMethodEndsAtTheCallLimit)
{
    Strategy("print('no schedule here')");
    Build();
    // With no Schedule in the script, the name on G_Push finds the C++ binding, which looks up and
    // calls Schedule again. The recursion ends when Lua's call limit raises an error.
    m_service->SchedulePush();
    EXPECT_TRUE(m_driver.Notifications.empty());
    const std::vector<std::string> lines = LogLines();
    // The build wrote three lines, and the failed schedule adds one.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Service reload done..");
    EXPECT_NE(lines[3].find("stack overflow"), std::string::npos) << lines[3];
    // The state still works.
    EXPECT_EQ(Eval("1 + 1"), "2");
    // Defining the method afterwards is enough; the state needs no rebuild after the overflow.
    ASSERT_EQ(Run(PLANNING_STRATEGY), 1);
    EXPECT_EQ(Plan("G_Push:TriggerNotify('t', 'after')").size(), 1u);
}

TEST_F(SPushServiceTest, AFinaliserThatRaisesDuringTheScheduleLandsInTheLog)
{
    // An object whose finaliser raises, and a collector that ends a whole
    // cycle at each allocation; the object goes without an allocation after
    // it, so that the next one is the schedule's.
    Strategy("calls = 0 function G_Push:Schedule() calls = calls + 1 end");
    Build();
    // newproxy(true) gives a userdata with a metatable of its own, because Lua 5.1 runs __gc for
    // userdata and not for tables. The pause of 0 and the large step multiplier make a garbage
    // object be collected at the next chance.
    ASSERT_EQ(Run("collectgarbage('setpause', 0) collectgarbage('setstepmul', 1000000) "
                  "collectgarbage() Planted = newproxy(true) "
                  "getmetatable(Planted).__gc = function() error('finaliser failed', 0) end"),
              1);
    // The global is cleared through the C API because running a script chunk would allocate, and
    // the finaliser could then raise here and not within the schedule.
    lua_State* L = Env()->GetLuaState();
    lua_pushnil(L);
    lua_setglobal(L, "Planted");
    m_service->SchedulePush();
    const std::vector<std::string> lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("finaliser failed"), std::string::npos) << lines.back();
    // Sets the collector back to Lua's usual values of 200 and zeroes the counter, since the
    // disturbed schedule may or may not have reached the script.
    ASSERT_EQ(Run("collectgarbage('setpause', 200) collectgarbage('setstepmul', 200) "
                  "collectgarbage() calls = 0"),
              1);
    // One clean call shows that the error in the finaliser did not leave the state unusable.
    m_service->SchedulePush();
    EXPECT_EQ(Eval("calls"), "1");
}

TEST_F(SPushServiceTest, ScheduleBindingRunsTheScriptMethod)
{
    Strategy("calls = 0 function G_Push:Schedule() calls = calls + 1 end");
    Build();
    m_service->SchedulePush();
    // Calling the binding by its class name bypasses the script's own method on G_Push, yet it
    // ends up in that method: one call from SchedulePush and one from here make 2.
    ASSERT_EQ(Run("SPushService.Schedule(G_Push)"), 1);
    EXPECT_EQ(Eval("calls"), "2");
}

TEST_F(SPushServiceTest, PlatformCallsDuringTheBuildArePosted)
{
    // These calls run while the script is being loaded, that is, inside Build.
    Strategy("G_Push:TriggerNotify('t', 'at load', 0, 1, 86400) G_Push:ClearNotify()");
    Build();
    EXPECT_TRUE(m_driver.Notifications.empty());
    EXPECT_EQ(m_driver.Cancels, 0);
    // Both calls wait in the driver's queue until it is run, so until then neither a notification
    // nor a cancel is seen.
    EXPECT_EQ(m_driver.RunPosted(), 2u);
    ASSERT_EQ(m_driver.Notifications.size(), 1u);
    EXPECT_EQ(m_driver.Notifications[0].alertBody, "at load");
    EXPECT_EQ(m_driver.Notifications[0].repeatInterval, SPlatformLocalNotification::REPEAT_DAY);
    EXPECT_EQ(m_driver.Cancels, 1);
    // Once built, the calls are made at once.
    ASSERT_EQ(Run("G_Push:ClearNotify()"), 1);
    EXPECT_EQ(m_driver.Cancels, 2);
    // Nothing was queued this time, so the cancel above was a direct call.
    EXPECT_EQ(m_driver.PostedCount(), 0u);
}
TEST_F(SPushServiceTest, EveryFunctionOfThePushStatesClassTablesRefusesAWrongSelf)
{
    Strategy("");
    Build();
    ASSERT_NE(Env(), nullptr);
    lua_State* L = Env()->GetLuaState();
    // Sixteen copies of the four bytes, lowest byte first, fill the 64. A self check that follows
    // a pointer out of this block lands on that address and does not pass by luck.
    for (size_t i = 0; i < sizeof g_chosenBytes; i += 4)
        std::memcpy(g_chosenBytes + i, "\xef\xbe\xad\xde", 4);
    lua_pushlightuserdata(L, g_chosenBytes);
    lua_setglobal(L, "Bytes");
    // The first list holds the wrong selfs as Lua expressions, among them a foreign userdata, a
    // table posing as an instance and an SDATETIME that has already been deleted. The second holds
    // genuine objects of the two classes.
    TClassTableProbe probe(L,
                           {"io.stdout", "Bytes", "newproxy(true)", "{['.c_instance'] = io.stdout}",
                            "(function() local d = SDATETIME() d:delete() return d end)()", "1",
                            "'text'"},
                           {"SDATETIME()", "G_Push"});
    std::string failure;
    ASSERT_TRUE(probe.Run(failure)) << failure;
    EXPECT_EQ(probe.Misanswered(), std::vector<std::string>());
    // Guards against an empty success: if the probe had not reached these getters, setters,
    // collectors and methods, the list of wrong answers would be empty as well.
    for (const char* what : {"SDATETIME.get.Year", "SDATETIME.set.Year", "SDATETIME.collector",
                             "SPushService.TriggerNotify"})
        EXPECT_TRUE(probe.Made(what)) << what;
}

TEST_F(SPushServiceTest, AccessorsAndCollectorsOnAWrongObjectRaise)
{
    Strategy("");
    Build();
    ASSERT_NE(Env(), nullptr);
    // rawget fetches the accessor functions directly from the class table, past the normal lookup
    // that would choose them by object. G_Push is a genuine bound object but of another class, so
    // it has to be refused like the file handle.
    for (const char* code :
         {"rawget(SDATETIME, '.get').Year(io.stdout)",
          "rawget(SDATETIME, '.set').Year(io.stdout, 1)", "rawget(SDATETIME, '.get').Year(G_Push)"})
        EXPECT_NE(ErrorOf(code).find("invalid 'self' in accessing variable 'Year'"),
                  std::string::npos)
            << code << ": " << ErrorOf(code);
    // A script that gets hold of the collector must not be able to free an object with it, as Lua
    // would later collect the same object again.
    EXPECT_NE(ErrorOf("local d = SDATETIME() local c = rawget(SDATETIME, '.collector') c(d) c(d)")
                  .find("frees only the object Lua collects"),
              std::string::npos);
    // Both objects survive the refused calls: the file is still open and G_Push keeps its type.
    EXPECT_EQ(Eval("io.type(io.stdout) .. ' ' .. tolua.type(G_Push)"), "file SPushService");
}
} // namespace
