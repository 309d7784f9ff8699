/*
 * Checks the functions that pass system messages to the Lua table G_ChatMgr, along with the text
 * hash and the GUID text. A message test creates a script environment, installs a recording
 * G_ChatMgr, calls the C++ function and reads back what Lua received. The environment is a local
 * of the tests that need it, so a test can also call the functions before one exists.
 */
#include "client/logic/common/SCoreScriptFuncs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SEfStatMgr.h"
#include "engine/base/codec/SGuid.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"
#include "tests/client/logic/support/TClientScriptEnv.h"

namespace
{
class SCoreScriptFuncsTest : public TCoreCfgFixture
{
protected:
    // A chat manager whose SysMessage records self and its arguments.
    static void InstallChatManager(TClientScriptEnv& script)
    {
        // The recorded "true" proves that the table itself arrived as self; a call without it
        // would shift the arguments by one.
        script.Run(R"(
            Messages = {}
            G_ChatMgr = {}
            function G_ChatMgr:SysMessage(text, a, b, c)
                Messages[#Messages + 1] = tostring(self == G_ChatMgr) .. '|' .. text .. '|' ..
                    string.format('%d|%d|%d', a, b, c)
            end
        )");
    }

    static std::string Messages(TClientScriptEnv& script)
    {
        // Joining and emptying happen in one chunk, so a later call returns only newer messages.
        script.Run("MessageText = table.concat(Messages, ', ') Messages = {}");
        return script.Text("MessageText");
    }
};

TEST_F(SCoreScriptFuncsTest, SysMessageCallsTheChatManagerWithItself)
{
    TClientScriptEnv script;
    InstallChatManager(script);
    SSysMessage("hello", 4294967295u, 7, -1);
    // Null text has to reach Lua as an empty string, since concatenating nil would raise an error.
    SSysMessage(nullptr, 0, 0, 0);
    EXPECT_EQ(Messages(script), "true|hello|4294967295|7|-1, true||0|0|0");
    EXPECT_EQ(script.Printed, "");
}

TEST_F(SCoreScriptFuncsTest, SysMessageIdSendsTheStringText)
{
    TClientScriptEnv script;
    InstallChatManager(script);
    SSysMessageId(2, 1, 2, 3); // no string table: the empty text
    // The blank second row is not a text, so id 1 is "first" and id 2 "second"; id 3 lies past the
    // end and gives empty text.
    WriteFile("settings/stringres.txt", Rows({"STRING", "", "first", "second"}));
    ASSERT_EQ(
        Install("StringRes", SStringResCreator::GetInstance(), &SGetClientCfgReaders()->stringRes),
        1);
    SSysMessageId(2, 1, 2, 3);
    SSysMessageId(3, 1, 2, 3);
    EXPECT_EQ(Messages(script), "true||1|2|3, true|second|1|2|3, true||1|2|3");
}

TEST_F(SCoreScriptFuncsTest, SysMessageWithoutManagerOrEnvironmentDoesNothing)
{
    SSysMessage("nobody", 1, 2, 3); // no environment
    TClientScriptEnv script;
    SSysMessage("nobody", 1, 2, 3); // no G_ChatMgr
    script.Run("G_ChatMgr = {}");
    SSysMessage("nobody", 1, 2, 3); // no method
    EXPECT_EQ(script.Printed, "");
}

TEST_F(SCoreScriptFuncsTest, SysMessageIsTimedOnTheScriptCounter)
{
    SEfStatMgr stats;
    SSetEFStatMgr(&stats);
    SChgGlobalEFStatMod(1);
    TClientScriptEnv script;
    InstallChatManager(script);
    SSysMessage("a", 0, 0, 0);
    SSysMessage("b", 0, 0, 0);
    // The manager is a local, so it is uninstalled before it goes out of scope; otherwise the
    // global pointer would dangle.
    SChgGlobalEFStatMod(0);
    SSetEFStatMgr(nullptr);
    // One count per message: the chunk that installed G_ChatMgr adds none.
    EXPECT_EQ(stats.GetCounter(SEFSTAT_CLIENT_SCRIPT)->Count, 2);
}

TEST_F(SCoreScriptFuncsTest, HashKeyIsTheCrc32OfTheText)
{
    EXPECT_EQ(SHashKey("FetchRolels"), 0x4C4A964Au);
    EXPECT_EQ(SHashKey(nullptr), 0u);
    EXPECT_EQ(SHashKey(""), 0u);
}

TEST_F(SCoreScriptFuncsTest, GuidTextIsWrittenIntoTheBuffer)
{
    SGuid guid;
    // Bytes 00, 11, 22 up to FF, all different, so any reordering shows in the text.
    for (int32_t i = 0; i < 16; ++i)
        guid.GetBytes()[i] = static_cast<uint8_t>(i * 17);
    char expected[33];
    guid.ToString(expected);
    char buffer[33] = "x";
    EXPECT_EQ(SGuidToText(&guid, buffer), buffer);
    EXPECT_STREQ(buffer, expected);
    // Each group of four bytes is printed last byte first: 00 11 22 33 becomes 33221100.
    EXPECT_STREQ(buffer, "3322110077665544BBAA9988FFEEDDCC");
    EXPECT_EQ(SGuidToText(nullptr, buffer), buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(SGuidToText(&guid, nullptr), nullptr);
    SDumpMem();
}
} // namespace
