/*
 * Drives the login state machine by setting a state, feeding it raw server messages or calling an
 * operation, and comparing the traces that follow. Those traces are the Lua events, the calls made
 * to scene and player services, the log text and the packets sent; reading one also empties it, so
 * each comparison covers only what happened since the last read. A test therefore drains what its
 * preparation caused before the step it examines. The messages and role records come from small
 * builders, so lengths and field values can be set exactly.
 */
#include "client/logic/login/SClientLoginMgr.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/login/ILoginScreens.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/core/TMemConnection.h"
#include "tests/client/logic/login/TLoginFixture.h"
#include "tests/client/logic/login/TLoginMessages.h"
#include "tests/client/logic/login/TStruct.h"
#include "tests/client/logic/support/TBytes.h"

// The login module on the logic thread: message 3 in every state, the role
// list, the role operations, exits, reconnect orders and the queries. The
// connection is an in-memory one installed in the communication; requests
// that would start a connect thread are tested in the threads program.

namespace
{
// Used both as the peer port of the in-memory connection and in the requests; they must agree for
// a request to reuse the connection.
constexpr uint16_t PORT = 7001;

// Adds a connected in-memory peer and short helpers to the shared login fixture.
class SClientLoginMgrTest : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        // Has to be set before requests are made, as it is part of what identifies the server.
        m_conn.PeerPort = PORT;
        Connect();
    }

    // Also used in mid-test to connect again after an answer that dropped the connection.
    void Connect()
    {
        SAddConnectionCounter(1);
        m_comm.SetConnection(&m_conn);
        // Discards the events raised by connecting, so a test starts with an empty trace.
        Events();
    }
    // Delivers the message in a block of exactly its size, so that a read past it is caught.
    void Msg(const std::string& message)
    {
        const std::vector<uint8_t> bytes(message.begin(), message.end());
        Login().OnMsg(bytes.data(), uint32_t(bytes.size()));
    }
    // The packets sent since the last call, as hex, and forgets them.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        for (const std::string& packet : m_conn.Sent)
            sent.push_back(Hex(packet));
        // Forgetting the packets lets the next call report only newer ones.
        m_conn.Sent.clear();
        return sent;
    }
    // Compares the installed connection with the fixture's own, so it turns false once the module
    // has disconnected.
    bool Connected() const { return m_comm.GetConnection() == &m_conn; }
    // A role list of `roles` (page 0, total their count) taken in state 9.
    void TakeRoles(const std::vector<TRole>& roles)
    {
        // State 9 waits for a role list; taking it moves the module on to the role screen, state
        // 5. Events and service calls are then drained.
        Login().SetLoginState(9);
        Msg(TRoleList(1, uint8_t(roles.size()), 0, roles));
        Events();
        m_services.Take();
    }

    TMemConnection m_conn;
};

TEST_F(SClientLoginMgrTest, PasswordDigestAndKey)
{
    EXPECT_STREQ(Login().TransPwd("User", "Secret"), "7886dd5e1ca33e56c11037402699f1c8");
    // The account is cut to 255 characters before the blank and the password join it.
    const std::string digest = Login().TransPwd(std::string(300, 'A').c_str(), "x");
    // 300 capital letters give the digest of 255 small ones: the account is both cut and
    // lower-cased.
    EXPECT_EQ(digest, Login().TransPwd(std::string(255, 'a').c_str(), "x"));
    const std::string key = Login().GenKey();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // Two calls in a row must give different keys.
    EXPECT_NE(key, std::string(Login().GenKey()));
}

TEST_F(SClientLoginMgrTest, LoginResultsByCode)
{
    Login().ResetAccount("player");
    Login().SetLoginState(4);
    // The text in an answer is reported before its code. Code 7 ends the waiting effect but keeps
    // both state and connection.
    Msg(TResult(7, "busy"));
    EXPECT_EQ(Events(), "ExtraLoginInfo busy, LoginAccountRet 7");
    EXPECT_EQ(m_services.Take(), "PlayerEndEF 385");
    EXPECT_EQ(Login().GetCurState(), 4);
    EXPECT_TRUE(Connected());

    Msg(TResult(1));
    EXPECT_EQ(Events(), "LoginAccountRet 1");
    EXPECT_EQ(m_services.Take(), "");
    // Success moves on to waiting for the role list, and the effect keeps running.
    EXPECT_EQ(Login().GetCurState(), 9);

    Login().SetLoginState(4);
    // Code 18 goes on to state 9 like a success, but ends the effect.
    Msg(TResult(18));
    EXPECT_EQ(Events(), "LoginAccountRet 18");
    EXPECT_EQ(m_services.Take(), "PlayerEndEF 385");
    EXPECT_EQ(Login().GetCurState(), 9);

    Login().SetLoginState(4);
    TakeLog();
    // Code 2 stands for a final failure: the connection is shut down once, the state returns to 0
    // and the account is forgotten.
    Msg(TResult(2));
    EXPECT_EQ(Events(), "LoginAccountRet 2");
    EXPECT_EQ(TakeLog(), "WaitLoginAcountResultProcessMsg failed disconnect\n");
    EXPECT_EQ(Login().GetCurState(), 0);
    EXPECT_FALSE(Connected());
    EXPECT_EQ(m_conn.ShutdownCalls, 1);
    EXPECT_STREQ(Login().GetAccount(), "");
}

TEST_F(SClientLoginMgrTest, ForeignMessagesAreIgnored)
{
    // These states wait for an answer, yet must pass over kinds that are not meant for them: 03
    // belongs to state 2 only, 00 (the role list) to states 4, 5, 8 and 9.
    for (int32_t state : {2, 3, 4, 5, 6, 7, 8, 9})
    {
        Login().SetLoginState(state);
        // The foreign messages are also too short for real content. The kind is judged before the
        // length, or they would be taken as broken answers and end the login.
        Msg(Bytes("03 02 01"));
        if (state != 2)
            Msg(Bytes("03 03 01"));
        if (state != 4 && state != 5 && state != 8 && state != 9)
            Msg(Bytes("03 00 01"));
        EXPECT_EQ(Login().GetCurState(), state) << state;
    }
    // In these states no answer is awaited, so even cut messages have no effect.
    for (int32_t state : {0, 1, 10})
    {
        Login().SetLoginState(state);
        Msg(TResult(2));
        Msg(TRoleList(1, 1, 0, {TNamedRole("a")}));
        Msg(Bytes("03 01"));
        Msg(Bytes("03"));
        EXPECT_EQ(Login().GetCurState(), state) << state;
    }
    // State 9 waits for a role list, so a plain result is passed over, even one that would end
    // state 4.
    Login().SetLoginState(9);
    Msg(TResult(2));
    EXPECT_EQ(Login().GetCurState(), 9);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(Connected());
}

// An answer too short for the fields of its kind is the server breaking the
// protocol: it is said at once and taken as the result "invalid protocol"
// (4) in the state that waited for it, instead of leaving the player waiting.
TEST_F(SClientLoginMgrTest, ShortAnswersAreSaidAtOnceAndTakeTheErrorPath)
{
    // Complete but for its last byte, so only an exact length check notices. Its server id 5 must
    // not show up afterwards.
    std::string roleList = TRoleList(0, 2, 0, {TNamedRole("a"), TNamedRole("b")}, 5);
    roleList.pop_back();
    // One message in one state, with the traces and the state it must leave.
    struct Case
    {
        int32_t state;
        std::string message;
        const char* events;
        const char* log; // after the line that says the answer was short
        int32_t stateAfter;
        bool connectedAfter;
    };
    // The reaction depends on the state: 2 reports the error and stays connected, 3 and 4
    // disconnect with their own log line, 5, 8 and 9 are handled like a kick by the server, and 6
    // and 7 first report the pending role operation and then do the same.
    const Case cases[] = {
        {2, Bytes("03 01"), "RegisterResult 4", "", 2, true},
        {2, Bytes("03"), "RegisterResult 4", "", 2, true},
        {2, Bytes("03 03") + std::string(33, 'a'), "RegisterResult 4", "", 2, true},
        {3, Bytes("03 01"), "AuthResult 4", "WaitLoginAuthResult disconnect\n", 0, false},
        {4, Bytes("03 01"), "LoginAccountRet 4",
         "WaitLoginAcountResultProcessMsg failed disconnect\n", 0, false},
        {4, Bytes("03"), "LoginAccountRet 4", "WaitLoginAcountResultProcessMsg failed disconnect\n",
         0, false},
        {4, roleList, "LoginAccountRet 4", "WaitLoginAcountResultProcessMsg failed disconnect\n", 0,
         false},
        {4, Bytes("03 00 01 01 00 00"), "LoginAccountRet 4",
         "WaitLoginAcountResultProcessMsg failed disconnect\n", 0, false},
        {5, Bytes("03 01"), "Core.Disconnect 4", "OnSvrWannaKick err:4\n", 0, false},
        {8, roleList, "Core.Disconnect 4", "OnSvrWannaKick err:4\n", 0, false},
        {6, Bytes("03 01"), "CreateRoleRet 4, Core.Disconnect 4", "OnSvrWannaKick err:4\n", 0,
         false},
        {7, Bytes("03 01"), "DelRoleRet 4, Core.Disconnect 4", "OnSvrWannaKick err:4\n", 0, false},
        {9, roleList, "Core.Disconnect 4", "OnSvrWannaKick err:4\n", 0, false},
        {9, Bytes("03"), "Core.Disconnect 4", "OnSvrWannaKick err:4\n", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", " + Hex(c.message));
        // Most cases drop the connection, so the next one needs a fresh one.
        if (!Connected())
            Connect();
        Login().ResetAccount("player");
        Login().SetLoginState(c.state);
        // Clears what the preparation logged, so the exact comparison below sees this message
        // alone.
        TakeLog();
        m_services.Take();
        Msg(c.message);
        EXPECT_EQ(Events(), c.events);
        // The log names the kind only if the message is long enough to contain one.
        const std::string kind = c.message.size() >= 2
                                     ? ", kind " + std::to_string(uint8_t(c.message[1]))
                                     : std::string();
        EXPECT_EQ(TakeLog(), "Login answer too short: " + std::to_string(c.message.size()) +
                                 " bytes" + kind + "\n" + c.log);
        EXPECT_EQ(Login().GetCurState(), c.stateAfter);
        EXPECT_EQ(Connected(), c.connectedAfter);
        // Nothing of a short role list is taken.
        EXPECT_EQ(Login().GetSvrId(), 0);
    }
}

TEST_F(SClientLoginMgrTest, AccountAndAuthenticationResults)
{
    Login().SetLoginState(2);
    std::string account = "gen123";
    // The account fills a fixed field of 33 bytes, padded with zeros; the password is the rest of
    // the message.
    account.resize(33, '\0');
    Msg(Bytes("03 03") + account + "pw9");
    EXPECT_EQ(Events(), "GenAccSuc gen123 pw9");
    // A refused registration keeps the connection and the state.
    Msg(TResult(5));
    EXPECT_EQ(Events(), "RegisterResult 5");
    EXPECT_EQ(Login().GetCurState(), 2);
    EXPECT_TRUE(Connected());
    TakeLog();
    // A successful registration ends the conversation too: the module disconnects and returns to
    // state 0.
    Msg(TResult(1));
    EXPECT_EQ(Events(), "RegisterResult 1");
    EXPECT_EQ(TakeLog(), "WaitPreLogin sucess disconnect\n");
    EXPECT_EQ(Login().GetCurState(), 0);
    EXPECT_FALSE(Connected());

    Connect();
    Login().SetLoginState(3);
    // In state 3 this result closes the connection, after the text and the code have been
    // reported.
    Msg(TResult(9, "why"));
    EXPECT_EQ(Events(), "ExtraLoginInfo why, AuthResult 9");
    EXPECT_EQ(TakeLog(), "WaitLoginAuthResult disconnect\n");
    EXPECT_EQ(Login().GetCurState(), 0);
    EXPECT_FALSE(Connected());
}

TEST_F(SClientLoginMgrTest, RoleScreenResultsAndKicks)
{
    for (int32_t state : {5, 8})
    {
        Login().SetLoginState(state);
        // Code 8 only shows a message, and brings state 8 back to the role screen.
        Msg(TResult(8));
        EXPECT_EQ(Events(), "ShowErrorMsg t321") << state;
        EXPECT_EQ(Login().GetCurState(), 5);
        Login().SetLoginState(state);
        // Codes 19 and 1 cause no event, but from state 8 they also lead back to state 5.
        Msg(TResult(19));
        Msg(TResult(1));
        EXPECT_EQ(Events(), "");
        EXPECT_EQ(Login().GetCurState(), 5);
    }
    Login().SetCurLogoutChoice(0);
    Login().SetLoginState(8);
    TakeLog();
    // Other codes, such as 4, count as a kick: the scene is cleared and reset and the state falls
    // to 0.
    Msg(TResult(4));
    EXPECT_EQ(TakeLog(), "OnSvrWannaKick err:4\n");
    EXPECT_EQ(Events(), "Core.Disconnect 4");
    EXPECT_EQ(m_services.Take(), "SceneClearRoles, SceneShowStartMovie, SceneReset");
    EXPECT_FALSE(Connected());
    EXPECT_EQ(Login().GetCurState(), 0);
}

TEST_F(SClientLoginMgrTest, RoleOperationResults)
{
    TakeRoles({TNamedRole("a"), TNamedRole("b")});
    Login().SetLoginState(6);
    // A failed creation returns to the role screen and stays connected.
    Msg(TResult(9));
    EXPECT_EQ(Events(), "CreateRoleRet 9");
    EXPECT_EQ(Login().GetCurState(), 5);
    Login().SetLoginState(6);
    Msg(TResult(1));
    EXPECT_EQ(Events(), "CreateRoleRet 1");
    // Success waits in state 9 for a new list; until it arrives the old roles stay readable.
    EXPECT_EQ(Login().GetCurState(), 9);
    EXPECT_EQ(m_services.Take(), "");
    // Both dates are equal, so the later record, "b", took slot 0.
    EXPECT_STREQ(Login().GetRoleListById(0)->RoleName, "b");

    Login().SetLoginState(7);
    Msg(TResult(1));
    EXPECT_EQ(Events(), "DelRoleRet 1");
    EXPECT_EQ(Login().GetCurState(), 9);
    EXPECT_EQ(m_services.Take(), "SceneEnterSelectMode");
    // After a deletion the slots are emptied at once, but the array keeps its 6 places.
    EXPECT_STREQ(Login().GetRoleListById(0)->RoleName, "");
    EXPECT_EQ(Login().GetRoleListSize(), 6u);

    Login().SetLoginState(7);
    // Unlike a failed creation, this failure is reported and then ends the session like a kick.
    Msg(TResult(3));
    EXPECT_EQ(Events(), "DelRoleRet 3, Core.Disconnect 3");
    EXPECT_EQ(Login().GetCurState(), 0);
}

TEST_F(SClientLoginMgrTest, RoleListFillsThePageFromTheMostRecentRole)
{
    TRole first = TNamedRole("first", 5);
    TRole second = TNamedRole("second", 9);
    TRole third = TNamedRole("third", 9);
    Login().SetLoginState(9);
    // The page starts at the role with the highest date and wraps around. Dates 5, 9 and 9 tie at
    // the top, the later record wins, and the order becomes third, first, second.
    Msg(TRoleList(1, 3, 0, {first, second, third}, 42));
    EXPECT_EQ(Login().GetCurState(), 5);
    EXPECT_EQ(m_services.Take(), "ScenePrepareSelRole");
    EXPECT_EQ(Login().GetSvrId(), 42);
    EXPECT_EQ(Login().GetTotalRoleCnt(), 3);
    // The array is sized in whole pages of 6, even for 3 roles.
    ASSERT_EQ(Login().GetRoleListSize(), 6u);
    const char* names[] = {"third", "first", "second"};
    // SvrIdx keeps the record's position in the message, while nIdx is the slot it was put in.
    const int32_t records[] = {2, 0, 1};
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        const SClientRoleInfo* role = Login().GetRoleListById(slot);
        EXPECT_STREQ(role->RoleName, names[slot]);
        EXPECT_EQ(role->SvrIdx, records[slot]);
        EXPECT_EQ(role->nIdx, slot);
        EXPECT_EQ(role->bLoad, 1u);
    }
    // An unused slot still gives a record, with bLoad 0; a slot outside the array gives null.
    EXPECT_EQ(Login().GetRoleListById(3)->bLoad, 0u);
    EXPECT_EQ(Login().GetRoleListById(6), nullptr);
    EXPECT_EQ(Login().GetRoleListById(-1), nullptr);

    // All dates 0: the last record comes first.
    Login().SetLoginState(9);
    Msg(TRoleList(1, 3, 0, {TNamedRole("x"), TNamedRole("y"), TNamedRole("z")}));
    EXPECT_STREQ(Login().GetRoleListById(0)->RoleName, "z");
    EXPECT_STREQ(Login().GetRoleListById(1)->RoleName, "x");
}

TEST_F(SClientLoginMgrTest, RoleListPagesAndTheArray)
{
    // An array smaller than the total is replaced by one large enough in the same step.
    TakeRoles(std::vector<TRole>(6, TNamedRole("r")));
    ASSERT_EQ(Login().GetRoleListSize(), 6u);
    Login().SetLoginState(9);
    // A total of 7 needs two pages, 12 slots, and page 1 starts at slot 6.
    Msg(TRoleList(1, 7, 1, {TNamedRole("seventh")}));
    ASSERT_EQ(Login().GetRoleListSize(), 12u);
    EXPECT_STREQ(Login().GetRoleListById(6)->RoleName, "seventh");

    // The array holds only the page last received: zeroed, then its slots filled.
    Login().SetLoginState(9);
    Msg(TRoleList(1, 7, 0, std::vector<TRole>(6, TNamedRole("first"))));
    EXPECT_STREQ(Login().GetRoleListById(5)->RoleName, "first");
    Login().SetLoginState(9);
    Msg(TRoleList(1, 7, 1, {TNamedRole("again")}));
    ASSERT_EQ(Login().GetRoleListSize(), 12u);
    for (int32_t slot = 0; slot < 12; ++slot)
        EXPECT_STREQ(Login().GetRoleListById(slot)->RoleName, slot == 6 ? "again" : "") << slot;
    EXPECT_EQ(Login().GetRoleListById(6)->nIdx, 6);
    // SvrIdx counts within the received page, nIdx across all pages.
    EXPECT_EQ(Login().GetRoleListById(6)->SvrIdx, 0);

    // Slots beyond the array are not written.
    Login().SetLoginState(9);
    // Page 3 would begin at slot 18, past the 12 places. The smaller total of 2 does not shrink
    // the array.
    Msg(TRoleList(1, 2, 3, {TNamedRole("far")}));
    EXPECT_EQ(Login().GetRoleListSize(), 12u);
    for (int32_t slot = 0; slot < 12; ++slot)
        EXPECT_STREQ(Login().GetRoleListById(slot)->RoleName, "") << slot;
    m_services.Take();

    // No roles: the creation screen, unless the selection screen was asked for.
    SClientModules modules;
    SClientLoginMgr& fresh = modules.GetLoginMgr();
    fresh.SetLoginState(9);
    const std::string emptyText = TRoleList(1, 0, 0, {});
    const std::vector<uint8_t> empty(emptyText.begin(), emptyText.end());
    fresh.OnMsg(empty.data(), uint32_t(empty.size()));
    EXPECT_EQ(fresh.GetRoleListSize(), 0u);
    EXPECT_EQ(fresh.GetCurState(), 5);
    EXPECT_EQ(m_services.Take(), "ScenePrepareCreateRole");
    fresh.SetLoginState(9);
    // With option 1 the same empty list leads to the selection screen.
    fresh.SetCurOption(1);
    fresh.OnMsg(empty.data(), uint32_t(empty.size()));
    EXPECT_EQ(m_services.Take(), "ScenePrepareSelRole");
}

TEST_F(SClientLoginMgrTest, RoleRecordFields)
{
    // 40 letters are cut to 34, which leaves room for the terminator in the 35-byte field.
    TRole role = TNamedRole(std::string(40, 'n'));
    // With all flag bits set, Rename is 31, the upper five bits: 255 >> 3. The value 0x08 further
    // down gives 8 >> 3 = 1.
    role.Flags = 0xFF;
    role.Prof = 3;
    role.Level = 30;
    role.Face = 4;
    role.Map = -2;
    role.Figures[0] = 11;
    role.Figures[5] = 16;
    role.Effects[0] = 0xFFFF;
    role.Effects[3] = 4;
    // Values with the top bit set, here and below, show that the fields are widened without sign.
    role.Title = 0x8001;
    role.Overtime = 0x80000001u;
    role.Hair = 7;
    // 255 means no stone and becomes -1, while 254 stays an index.
    role.Stone = 255;
    role.Date = 0xFFFFFFF0u;
    role.IpForbid = 1;
    TakeRoles({role});
    const SClientRoleInfo& info = *Login().GetRoleListById(0);
    EXPECT_EQ(std::string(info.RoleName), std::string(34, 'n'));
    EXPECT_EQ(info.FobidChat, 1u);
    EXPECT_EQ(info.Freeze, 1u);
    EXPECT_EQ(info.Sex, 1);
    EXPECT_EQ(info.Rename, 31u);
    EXPECT_EQ(info.Prof, 3);
    EXPECT_EQ(info.Level, 30);
    EXPECT_EQ(info.Face, 4);
    EXPECT_EQ(info.LastMapTemplateId, -2);
    EXPECT_STREQ(info.DestroyTime, "");
    EXPECT_EQ(info.Figure[0], 11);
    EXPECT_EQ(info.Figure[5], 16);
    EXPECT_EQ(info.BodyEffect[0], 0xFFFF);
    EXPECT_EQ(info.BodyEffect[3], 4);
    EXPECT_EQ(info.CurActTitle, 0x8001u);
    EXPECT_EQ(info.TitleOvertime, 0x80000001u);
    EXPECT_EQ(info.UserHairColor, 7u);
    EXPECT_EQ(info.StoneIdx, -1);
    EXPECT_EQ(info.LastPlayingDate, 0xFFFFFFF0u);
    EXPECT_EQ(info.IPForbid, 1u);
    EXPECT_EQ(Login().IsShowDelInfo(0), 1);
    // Slot 1 holds no role and slot 6 is past the array; both answer 0.
    EXPECT_EQ(Login().IsShowDelInfo(1), 0);
    EXPECT_EQ(Login().IsShowDelInfo(6), 0);
    role.Stone = 254;
    role.Flags = 0x08;
    TakeRoles({role});
    EXPECT_EQ(Login().GetRoleListById(0)->StoneIdx, 254);
    EXPECT_EQ(Login().GetRoleListById(0)->Rename, 1u);
    EXPECT_EQ(Login().GetRoleListById(0)->Freeze, 0u);
}

TEST_F(SClientLoginMgrTest, DeletionCountdownTexts)
{
    // The %s must come out unchanged, so the text can't be run through a format again. The dots
    // make it longer than the field: 11 + 2 + 3 + 50 = 66 characters for "1d".
    const std::string tail = "!%s" + std::string(50, '.');
    const struct
    {
        uint32_t seconds;
        std::string text;
    } cases[] = {
        {90000, "deleted in 1d" + tail},
        {86400, "deleted in 24h" + tail},
        {3000, "deleted in 1h" + tail},
        {7300, "deleted in 2h" + tail},
        {0, "deleted in 1h" + tail},
        {86401 * 3, "deleted in 3d" + tail},
        {0xFFFFFFFEu, "deleted in 49710d" + tail},
        {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases)
    {
        TRole role = TNamedRole("r");
        role.Destroy = c.seconds;
        TakeRoles({role});
        // Cut to the field's 63 characters.
        EXPECT_EQ(std::string(Login().GetRoleListById(0)->DestroyTime), c.text.substr(0, 63))
            << c.seconds;
    }
}

TEST_F(SClientLoginMgrTest, RoleListShortByOneByteIsNotRead)
{
    TakeRoles({TNamedRole("kept")});
    Login().SetLoginState(9);
    std::string message = TRoleList(0, 2, 0, {TNamedRole("a"), TNamedRole("b")}, 5);
    message.pop_back();
    Msg(message);
    EXPECT_EQ(Events(), "Core.Disconnect 4");
    EXPECT_EQ(Login().GetSvrId(), 0);
    // Whether the old role stays or is wiped is left open; what counts is that no record of the
    // cut message got in.
    for (uint32_t i = 0; i < Login().GetRoleListSize(); ++i)
    {
        const SClientRoleInfo* role = Login().GetRoleListById(int32_t(i));
        ASSERT_NE(role, nullptr);
        EXPECT_STRNE(role->RoleName, "a");
        EXPECT_STRNE(role->RoleName, "b");
    }
}

TEST_F(SClientLoginMgrTest, RoleListEventsRenameAndRushTime)
{
    TakeRoles({TNamedRole("a")});
    EXPECT_EQ(Login().Rename(0, "b"), 1);
    // Old and new name each fill a 35-byte field.
    EXPECT_EQ(Sent(), std::vector<std::string>{Hex(Bytes("02 05") + "a" + std::string(34, '\0') +
                                                   "b" + std::string(34, '\0'))});
    // Slot 1 is empty and -1 is no slot, so nothing is sent.
    EXPECT_EQ(Login().Rename(1, "c"), 0);
    EXPECT_EQ(Login().Rename(-1, "c"), 0);
    Login().SetLoginState(9);
    // The list that follows a rename confirms it. The time lies above INT32_MAX and must reach Lua
    // as a positive number.
    Msg(TRoleList(1, 1, 0, {TNamedRole("b")}, 0, 4000000000u));
    EXPECT_EQ(Events(), "OnRenameDone, EnterExc, OnRushRegistrationTime 4000000000");
    Msg(TRoleList(1, 1, 0, {TNamedRole("b")}));
    // The rename was confirmed by the list before, so it is not announced a second time.
    EXPECT_EQ(Events(), "");
    m_services.Take();

    // In the EnterExc mode a role list waits in state 9 and brings the start scene back.
    m_services.StartMovie = 7;
    m_services.CurMovie = 3;
    Login().SetLoginState(5);
    Msg(TRoleList(1, 1, 0, {TNamedRole("b")}));
    EXPECT_EQ(Login().GetCurState(), 5);
    EXPECT_EQ(m_services.Take(), "SceneShowStartMovie, ScenePrepareSelRole");
    m_services.CurMovie = 7;
    Msg(TRoleList(1, 1, 0, {TNamedRole("b")}));
    EXPECT_EQ(m_services.Take(), "ScenePrepareSelRole");
}

TEST_F(SClientLoginMgrTest, ARememberedRoleIsSelectedAtOnce)
{
    // Sets the name that the next role list is searched for.
    Login().FixSeledRole("hero");
    Login().SetLoginState(4);
    Msg(TRoleList(1, 1, 0, {TNamedRole("hero")}));
    // The module goes from state 4 straight to 10 and sends the selection itself, without a role
    // screen.
    EXPECT_EQ(Login().GetCurState(), 10);
    EXPECT_EQ(Sent(),
              std::vector<std::string>{Hex(Bytes("02 03") + "hero" + std::string(31, '\0'))});
    // The list itself is not taken.
    EXPECT_EQ(Login().GetRoleListSize(), 0u);
    EXPECT_EQ(m_services.Take(), "");
}

TEST_F(SClientLoginMgrTest, SelectRoleStartsTheLoadingEffect)
{
    TRole frozen = TNamedRole("frozen");
    // Marks the role as frozen, which still allows the request but not the loading effect.
    frozen.Flags = 2;
    TakeRoles({TNamedRole("hero"), frozen});
    Login().SetLoginState(5);
    EXPECT_EQ(Login().SelectRole("hero"), 1);
    EXPECT_EQ(Login().GetCurState(), 8);
    EXPECT_EQ(m_services.Take(), "PlayerBeginEF 128, PlayerWait 150");
    EXPECT_EQ(Sent().size(), 1u);
    // The request is sent for frozen and unknown roles too; only the effect is held back.
    EXPECT_EQ(Login().SelectRole("frozen"), 1);
    EXPECT_EQ(Login().SelectRole("unknown"), 1);
    // The effect is also left out with a client NPC or during a game reconnect, although "hero"
    // itself qualifies.
    m_services.ClientNpc = 1;
    EXPECT_EQ(Login().SelectRole("hero"), 1);
    m_services.ClientNpc = 0;
    Login().SetGameReconnecting(1);
    EXPECT_EQ(Login().SelectRole("hero"), 1);
    EXPECT_EQ(m_services.Take(), "");
    EXPECT_EQ(Login().SelectRole(""), 0);
    // Four selections went out since the last count; the empty name sent nothing.
    EXPECT_EQ(Sent().size(), 4u);
    // A send that fails leaves the state.
    m_comm.SetConnection(nullptr);
    Login().SetLoginState(5);
    EXPECT_EQ(Login().SelectRole("hero"), 0);
    EXPECT_EQ(Login().GetCurState(), 5);
}

TEST_F(SClientLoginMgrTest, CreateRoleChecksFirst)
{
    TakeRoles({TNamedRole("a")});
    m_services.Profession = 2;
    Login().SetLoginState(5);
    EXPECT_EQ(Login().CreateRole("newhero"), 1);
    EXPECT_EQ(Login().GetCurState(), 6);
    std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The third byte is the profession, and the name fills 35 bytes: 7 letters and 28 zeros.
    EXPECT_EQ(sent[0], Hex(Bytes("02 01 02 00 00 00 00") + "newhero" + std::string(28, '\0')));

    // Not in state 5, or without a profession: nothing at all.
    EXPECT_EQ(Login().CreateRole("other"), 0);
    Login().SetLoginState(5);
    m_services.Profession = -1;
    EXPECT_EQ(Login().CreateRole("other"), 0);
    // Profession 4 is refused just as -1 is, while 0 and 2 pass.
    m_services.Profession = 4;
    EXPECT_EQ(Login().CreateRole("other"), 0);
    EXPECT_EQ(Events(), "");
    m_services.Profession = 0;
    // 35 letters leave no room for the terminator; 34 are the longest name accepted below.
    EXPECT_EQ(Login().CreateRole(std::string(35, 'x').c_str()), 0);
    EXPECT_EQ(Events(), "CreateRoleRet 8");
    EXPECT_EQ(Login().CreateRole(""), 0);
    EXPECT_EQ(Events(), "CreateRoleRet 8");
    EXPECT_EQ(Login().CreateRole("a b"), 0);
    EXPECT_EQ(Events(), "CreateRoleRet 8");
    // Still possible because the refused names left the state at 5.
    EXPECT_EQ(Login().CreateRole(std::string(34, 'x').c_str()), 1);
    EXPECT_EQ(Sent().size(), 1u);

    // A created role is selected as soon as the next role list comes.
    Login().SetLoginState(9);
    Msg(TRoleList(1, 2, 0, {TNamedRole("a"), TNamedRole(std::string(34, 'x'))}));
    // The accepted creation had stored the name, so this list triggers its selection.
    EXPECT_EQ(Login().GetCurState(), 10);
    EXPECT_EQ(Sent(), std::vector<std::string>{
                          Hex(Bytes("02 03") + std::string(34, 'x') + std::string(1, '\0'))});

    // The role list may forbid creation.
    Login().FixSeledRole("");
    Login().SetLoginState(9);
    // The first argument 0 forbids creation, so the request is answered locally with code 9 and
    // nothing is sent.
    Msg(TRoleList(0, 1, 0, {TNamedRole("a")}));
    Events();
    EXPECT_EQ(Login().CreateRole("newhero"), 0);
    EXPECT_EQ(Events(), "CreateRoleRet 9");
    EXPECT_EQ(Sent().size(), 0u);
}

TEST_F(SClientLoginMgrTest, DelRoleChecksFirst)
{
    TRole leaving = TNamedRole("leaving");
    // A running countdown marks the role as already being deleted, which is refused with code 9.
    leaving.Destroy = 100;
    TakeRoles({TNamedRole("hero"), leaving});
    Login().SetLoginState(5);
    // Unknown and empty names are refused without an event, unlike a bad password, which reports
    // code 6.
    EXPECT_EQ(Login().DelRole("nobody", "pw"), 0);
    EXPECT_EQ(Login().DelRole("", "pw"), 0);
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Login().DelRole("hero", nullptr), 0);
    EXPECT_EQ(Events(), "DelRoleRet 6");
    EXPECT_EQ(Login().DelRole("leaving", "pw"), 0);
    EXPECT_EQ(Events(), "DelRoleRet 9");
    // The password field has 128 bytes including the terminator, so 127 characters is the most
    // that fits.
    EXPECT_EQ(Login().DelRole("hero", std::string(128, 'p').c_str()), 0);
    EXPECT_EQ(Events(), "DelRoleRet 6");
    EXPECT_EQ(Sent().size(), 0u);
    EXPECT_EQ(Login().DelRole("hero", std::string(127, 'p').c_str()), 1);
    EXPECT_EQ(Login().GetCurState(), 7);
    std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Hex(Bytes("02 02") + "hero" + std::string(31, '\0') + std::string(127, 'p') +
                           std::string(1, '\0')));
}

TEST_F(SClientLoginMgrTest, PagesAndTheRoleListRequest)
{
    TakeRoles(std::vector<TRole>(6, TNamedRole("r")));
    Login().SetLoginState(9);
    // A total of 13 makes pages 0 to 2, of which page 0 is now held.
    Msg(TRoleList(1, 13, 0, {TNamedRole("a")}));
    EXPECT_EQ(Login().SwitchRoleList(0), 0); // held already
    EXPECT_EQ(Login().SwitchRoleList(3), 0); // 13 / 6 = 2
    EXPECT_EQ(Login().SwitchRoleList(-1), 0);
    EXPECT_EQ(Login().SwitchRoleList(2), 1);
    // The last byte is the page number. The roles themselves arrive later, with the answer.
    EXPECT_EQ(Sent(), std::vector<std::string>{"02 04 02"});
    EXPECT_EQ(Login().ReqRolelist(), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"00 4A 96 4A 4C"});
}

// The screens are the control layer's: without them installed the scene operations change
// nothing and the queries answer as without a scene.
TEST_F(SClientLoginMgrTest, WithoutTheScreensTheSceneOperationsDoNothing)
{
    ASSERT_EQ(SGetLoginScreens(), nullptr);
    TakeRoles(std::vector<TRole>(4, TNamedRole("r")));
    // Sets a known option, so the check below shows that the two Prepare calls left it alone.
    Login().SetCurOption(0);
    Login().PrepareSelRole();
    Login().PrepareCreateRole();
    Login().CreateRoleNode(0, 0, 0);
    EXPECT_EQ(Login().GetCurOption(), 0);
    EXPECT_EQ(Login().IsRolePosLoaded(), 0);
    // -1 means that no role was hit.
    EXPECT_EQ(Login().TouchClick(10, 10), -1);
    EXPECT_EQ(Login().GetCurPage(), 0);
    EXPECT_EQ(Login().IsFirstSelNewRole(), 0);
    // The pages are the role list's own.
    EXPECT_EQ(Login().GetTotalPage(), 2);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(SClientLoginMgrTest, RequestsReuseTheConnectionToTheSameServer)
{
    Login().ReqAccount("127.0.0.1", PORT, 0x11223344);
    // The number goes out in little-endian order, lowest byte first.
    EXPECT_EQ(Sent(), std::vector<std::string>{"02 06 44 33 22 11"});
    EXPECT_EQ(Login().GetCurState(), 2);
    // No connect thread: host and port match the open connection, so the request is sent on it
    // directly.
    EXPECT_EQ(Login().HasConnectThread(), 0);

    Login().ReqRegister("NewUser", "digest", "127.0.0.1", PORT, 5);
    std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The first 20 characters of the hex text are 7 bytes: 7 * 3 - 1.
    EXPECT_EQ(sent[0].substr(0, 20), "02 07 6E 65 77 75 73"); // "newus", lower-cased
    // The packet has 167 bytes, written as two digits each with blanks between them.
    EXPECT_EQ(sent[0].size(), 167u * 3 - 1);
    EXPECT_EQ(Login().GetCurState(), 2);

    Login().SetLoginState(0);
    // These process-wide values are collected by the module itself when it builds the packet; they
    // are not arguments of StartAuth.
    SSetCurVersionInfo(1, 2, 3, 4);
    SSetDeviceIdText("device");
    SSetSvrAdText("promo");
    SSetJailbreakFlag(1);
    m_services.Values[0] = 0x12345;
    m_services.Values[7] = 9;
    Login().StartAuth("127.0.0.1", PORT, "Acc", "pw", -1, 0, "", "", 0, "", 0, 77);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Turns the hex text back into raw bytes for unpacking.
    const std::string packet = Bytes(sent[0].c_str());
    const std::vector<std::string> f = TUnpack("<BB33sI128s4i256sBBB50s32s8H", packet);
    // The repeated numbers count one by one, 4i as four fields and 8H as eight, which makes 23;
    // the last eight are f[15] to f[22].
    ASSERT_EQ(f.size(), 23u);
    EXPECT_EQ(TCString(f[2]), "acc");
    EXPECT_EQ(f[3], "77");
    EXPECT_EQ(TCString(f[4]), "pw");
    EXPECT_EQ(f[5] + f[6] + f[7] + f[8], "1234");
    EXPECT_EQ(TCString(f[9]), "device");
    EXPECT_EQ(f[10] + f[11], "03"); // an authentication from a jailbroken device
    EXPECT_EQ(TCString(f[14]), "promo");
    // Only the low 16 bits of a value are sent: 0x12345 becomes 0x2345, which is 9029.
    EXPECT_EQ(f[15] + " " + f[22], "9029 9");
    EXPECT_EQ(Login().GetCurState(), 3);
    EXPECT_EQ(Login().HasConnectThread(), 0);
    EXPECT_TRUE(Connected());
    // StartAuth does nothing at all without host, account or password.
    Login().StartAuth(nullptr, PORT, "a", "b");
    Login().StartAuth("127.0.0.1", PORT, nullptr, "b");
    Login().StartAuth("127.0.0.1", PORT, "a", nullptr);
    EXPECT_EQ(Sent().size(), 0u);
    EXPECT_EQ(Login().GetCurState(), 3);
}

TEST_F(SClientLoginMgrTest, ExitsByLogoutChoice)
{
    Login().ResetAccount("kept");
    TakeRoles({TNamedRole("hero")});
    Login().FixSeledRole("hero");
    Login().SetLoginState(10);
    // Choice 1 leaves the game for the role list: the state becomes 9 and account and choice are
    // kept, while the roles are cleared.
    Login().SetCurLogoutChoice(1);
    Login().SetCurOption(2);
    Login().OnExit();
    EXPECT_EQ(Login().GetCurState(), 9);
    EXPECT_EQ(Login().GetCurOption(), 0);
    EXPECT_EQ(Login().GetCuLogoutChoice(), 1);
    EXPECT_EQ(m_services.Take(),
              "SceneClearRoles, SceneShowStartMovie, SceneReset, SceneCleanCreateModel");
    EXPECT_STREQ(Login().GetRoleListById(0)->RoleName, "");
    EXPECT_STREQ(Login().GetAccount(), "kept");
    Login().ShowLoginAccount();
    EXPECT_EQ(Events(), "");

    // Choice 2 touches no scene at all; it sets the state to 0 and uses up the choice.
    Login().SetCurLogoutChoice(2);
    Login().OnExit();
    EXPECT_EQ(Login().GetCurState(), 0);
    EXPECT_EQ(Login().GetCuLogoutChoice(), 0);
    EXPECT_EQ(m_services.Take(), "");

    // Choice 5 clears the scene but does not reset it.
    Login().SetCurLogoutChoice(5);
    Login().OnExit();
    EXPECT_EQ(Login().GetCuLogoutChoice(), 0);
    EXPECT_EQ(m_services.Take(), "SceneClearRoles, SceneShowStartMovie");

    // The choice is back at 0, which is the full exit: the scene is reset and the account
    // forgotten, so the account screen is shown again on request.
    Login().OnExit();
    EXPECT_EQ(m_services.Take(), "SceneClearRoles, SceneShowStartMovie, SceneReset");
    EXPECT_STREQ(Login().GetAccount(), "");
    Login().ShowLoginAccount();
    EXPECT_EQ(Events(), "OnShowAccount");

    // The editor shows no start scene.
    m_services.Editor = 1;
    Login().OnExit();
    EXPECT_EQ(m_services.Take(), "SceneClearRoles, SceneReset");
}

TEST_F(SClientLoginMgrTest, ForceLogoutAndCancel)
{
    Login().SetCurLogoutChoice(1);
    // Bypasses the logout choice: it exits, disconnects and sets the choice back to 0.
    Login().ForceLogout();
    EXPECT_EQ(m_services.Take(), "Exit 1");
    EXPECT_FALSE(Connected());
    EXPECT_EQ(Login().GetCuLogoutChoice(), 0);
    Login().SetLoginState(4);
    Login().CancelLogin();
    EXPECT_EQ(Login().GetCurState(), 0);
}

// Reports the game-reconnecting flag of the login module to Lua.
int TIsGameReconnecting(lua_State* L)
{
    // Reached through the global accessor, as a plain C function for Lua can't capture the
    // fixture.
    lua_pushinteger(L, SGetLoginMgr()->IsGameReconnecting()); // flag
    return 1;
}

TEST_F(SClientLoginMgrTest, ReconnectOrders)
{
    // Lets the event handler record the flag as it stands while the event runs, not afterwards.
    lua_register(m_script.Env()->GetLuaState(), "TIsGameReconnecting", TIsGameReconnecting);
    // rawset stores the handler in the table itself, whatever metamethods the table has.
    m_script.Run("rawset(OnLoginEvent, 'ReqReconnect', function() "
                 "Events[#Events + 1] = 'ReqReconnect ' .. TIsGameReconnecting() return 1 end)");
    Login().SetLoginState(10);
    Login().OrderReconnect();
    // The flag is already 1 inside the handler, so a script can tell a game reconnect from a plain
    // login.
    EXPECT_EQ(Events(), "ReqReconnect 1");
    EXPECT_EQ(Login().GetCurState(), 0);
    EXPECT_EQ(Login().IsGameReconnecting(), 1);
    EXPECT_EQ(Login().HasConnectThread(), 0);
    // The flag outlives the event and stays set until it is cleared here.
    Login().ClearLogoutState();
    EXPECT_EQ(Login().IsGameReconnecting(), 0);

    // From state 4 no game was running, so the event comes without the flag.
    Login().SetLoginState(4);
    Login().OrderReconnect();
    EXPECT_EQ(Events(), "ReqReconnect 0");
    EXPECT_EQ(Login().IsGameReconnecting(), 0);

    // In the web app the order is ignored: no event and no change of state.
    SSetAppType(TVK_APP_WEB);
    Login().SetLoginState(10);
    Login().OrderReconnect();
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(Login().GetCurState(), 10);
    // The application type is process-wide, so it is put back for the tests that follow.
    SSetAppType(TVK_APP_NORMAL);
}

TEST_F(SClientLoginMgrTest, EnteringTheGame)
{
    Login().SetLoginState(8);
    EXPECT_EQ(Login().GetOnlineTime(), 0u);
    Login().EnterMainUI();
    EXPECT_EQ(Login().GetCurState(), 10);
    EXPECT_EQ(Events(), "MainUI.Show");
    EXPECT_EQ(m_services.Take(), "SceneLeave, PlayerOnSetVisible, ResetViewDistance");
    // Moves the test clock, so the test need not wait.
    STimeAdvanceTestMilliSecondes(5000);
    EXPECT_EQ(Login().GetOnlineTime(), 5000u);
    // At exactly 5000 ms the answer is still 0; it takes more than that, and state 10 as well.
    EXPECT_EQ(Login().IsActProcessing(), 0);
    STimeAdvanceTestMilliSecondes(1);
    EXPECT_EQ(Login().IsActProcessing(), 1);
    Login().SetLoginState(9);
    EXPECT_EQ(Login().IsActProcessing(), 0);

    // With the movie loaded, entering does not show the main UI.
    m_services.MovieLoaded = 1;
    Login().EnterMainUI();
    EXPECT_EQ(Events(), "");
}

TEST_F(SClientLoginMgrTest, StateQueries)
{
    // state: IsPlaying ConnectedToSvr IsNoOping ContiConnecting IsExchgingConnecting
    const char* expected[] = {"00100", "00010", "00100", "00010", "00010", "10000",
                              "10000", "10000", "10000", "11010", "11010"};
    for (int32_t state = 0; state <= 10; ++state)
    {
        Login().SetLoginState(state);
        std::string flags;
        // The order must match the digits in the table: for state 9, "11010" means IsPlaying,
        // ConnectedToSvr and ContiConnecting are 1.
        for (int32_t value : {Login().IsPlaying(), Login().ConnectedToSvr(), Login().IsNoOping(),
                              Login().ContiConnecting(), Login().IsExchgingConnecting()})
            flags += std::to_string(value);
        // State 1 keeps connecting only without an exchange token, and none is set here.
        EXPECT_EQ(flags, expected[state]) << state;
    }
    EXPECT_EQ(Login().GetSvrCnt(), 0);
    // A server id without an entry gives an empty name rather than null.
    Login().SetSvrId(-1);
    EXPECT_STREQ(Login().GetSvrName(), "");
    EXPECT_EQ(Login().GetSvrInfo(0), nullptr);
}

TEST_F(SClientLoginMgrTest, RoleScreensAreKeptFromTheSilenceTimeOut)
{
    Login().SetLoginState(5);
    // 70 quiet seconds in steps of one second, with Routine and Poll called in each, as a silent
    // connection is only noticed while polling.
    for (int i = 0; i < 70; ++i)
    {
        STimeAdvanceTestMilliSecondes(1000);
        Login().Routine();
        m_comm.Poll();
    }
    EXPECT_TRUE(Connected());
    // The counter-check: the same silence in state 4 does end the connection, so the first loop
    // really passed the time limit.
    Login().SetLoginState(4);
    for (int i = 0; i < 70; ++i)
    {
        STimeAdvanceTestMilliSecondes(1000);
        Login().Routine();
        m_comm.Poll();
    }
    EXPECT_FALSE(Connected());
}

TEST_F(SClientLoginMgrTest, NewRoleNameWords)
{
    // Word positions start at 1, so position 1 is "w0" and 5 is the last; 0 and 6 give an empty
    // text.
    EXPECT_STREQ(Login().GetNewroleName(1, 1), "w0");
    EXPECT_STREQ(Login().GetNewroleName(1, 5), "w4");
    EXPECT_STREQ(Login().GetNewroleName(1, 6), "");
    EXPECT_STREQ(Login().GetNewroleName(1, 0), "");
    EXPECT_STREQ(Login().GetNewroleName(2, 1), "");
    EXPECT_EQ(Login().GetNewroleTbWordCnt(1), 5);
    EXPECT_EQ(Login().GetNewroleTbWordCnt(33), 0);
    // The words go into a Lua global with the given name, at their own positions. Those at 2 and 4
    // are left out, so a script must not rely on a list without gaps.
    ASSERT_EQ(Login().GainAllNewroleWord(1, "Words"), 1);
    m_script.Run(
        "WordText = ''  for i = 1, 6 do WordText = WordText .. tostring(Words[i]) .. ' ' end");
    EXPECT_EQ(m_script.Text("WordText"), "w0 nil w2 nil w4 nil ");
    // A group without words still succeeds and leaves an empty table, not nil.
    ASSERT_EQ(Login().GainAllNewroleWord(9, "None"), 1);
    m_script.Run("NoneText = type(None) .. ' ' .. tostring(next(None))");
    EXPECT_EQ(m_script.Text("NoneText"), "table nil");
    // An empty name is refused, as there would be no global to store the table in.
    EXPECT_EQ(Login().GainAllNewroleWord(1, ""), 0);
}

TEST_F(SClientLoginMgrTest, MemoryFigure)
{
    SStrOutput out;
    const uint32_t size = Login().DumpMemory(&out);
    // The figure is the size of the object alone; memory it points to is not added.
    EXPECT_EQ(size, uint32_t(sizeof(SClientLoginMgr)));
    EXPECT_EQ(out.GetString(), "SClientLoginMgr:" + std::to_string(size) + "\n");
}
} // namespace
