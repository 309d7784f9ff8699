/*
 * Runs Lua snippets against the own player, the records it hands out, the player module and the
 * face table, and checks the results on the native objects. Most player tests first create Me with
 * a body, then act through script and read back through the getters, the event journal or the
 * requests the network bench caught. Journal and request lists are emptied when taken, so each
 * expectation covers only the calls since the last take. The handle test adds lifetime: script
 * objects stay in Lua after their player is destroyed and must then refuse use.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tolua++.h>

#include "client/logic/creature/SPlayerFaceSet.h"
#include "client/logic/creature/SRoleSkillSeries.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SPlayerSet.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/client/scriptapi/TActorBindingTest.h"
#include "tests/client/scriptapi/TPlayerBindingTest.h"

// The own player (Me), its experience record, shortcut bar, god viewer and
// item viewer, the player module and the face table, through their bindings on
// the real player set.
namespace
{
using Lines = std::vector<std::string>;

const std::vector<std::string>& PlayerNames()
{
    // Each name appears once here, also where more than one argument form exists, because the list
    // is compared with the names in the class table and its size is checked separately.
    static const std::vector<std::string> names{"GetIndex",
                                                "GetID",
                                                "GetName",
                                                "GetAccount",
                                                "GetExp",
                                                "GetLvExp",
                                                "GetMaxLv",
                                                "GetTeamId",
                                                "IsInTeam",
                                                "GetGMFlag",
                                                "GetNpc",
                                                "GetSeries",
                                                "GetProf",
                                                "GetLevel",
                                                "GetMap",
                                                "GetVipLv",
                                                "GetColor",
                                                "GetVipScore",
                                                "IsFirstLogin",
                                                "GetLastPlayIP",
                                                "GetCreateTime",
                                                "CountItemInBox",
                                                "CountItemInAllBox",
                                                "CanUserRevive",
                                                "GetSex",
                                                "GetIB",
                                                "GetBindIB",
                                                "GetAvalebleIB",
                                                "GetMoney",
                                                "ModMoney",
                                                "GetVoucher",
                                                "ModVoucher",
                                                "ClientCostIB",
                                                "GetIBTotal",
                                                "GetPointVal",
                                                "ChgMapChnl",
                                                "GetBagSpace",
                                                "GetGemSpace",
                                                "GetBuySell",
                                                "GetTask",
                                                "GetShortCut",
                                                "GetItemViewer",
                                                "GetGodViewer",
                                                "GetBattleMan",
                                                "GetExpMan",
                                                "GetPlayerDlgMovie",
                                                "PlayMovie",
                                                "StopMovie",
                                                "ReqStopMovie",
                                                "GetTotalFatigue",
                                                "ReqLeaveInstance",
                                                "RegUIPos",
                                                "ChkNewroleFlags",
                                                "ChkNewroleFlagEx",
                                                "ReqChgNewroleFlag",
                                                "ReqChgNewroleFlagEx",
                                                "GetLastDlger",
                                                "ReqTrans",
                                                "ShowGuide",
                                                "OnChkSys",
                                                "ReqBeginInstGift",
                                                "ReqInstGift",
                                                "AcceptInstGift",
                                                "ReqLevelUp",
                                                "CanLevelUp",
                                                "GetDoubleExpTime",
                                                "GetTribbleExpTime",
                                                "TrapTo",
                                                "CanUserLeave",
                                                "ObjAround",
                                                "ChkFlags",
                                                "GetFirstGiftFlag",
                                                "GetEnergyPoint",
                                                "GetEnergyPLimit",
                                                "GetCombatVal",
                                                "ReqInstStep",
                                                "IsCurCanLeaveMap",
                                                "IsCurCanLocalRevive",
                                                "IsCurCanDefPRevive",
                                                "IsDefReviveChoice",
                                                "ReqLeaveCurMap",
                                                "ReqWorldGiftLs",
                                                "AcptGainWorldGift",
                                                "GetWorldGiftCnt",
                                                "CanTrans",
                                                "ReqBattleWith",
                                                "GetSyncAttr",
                                                "ReqChgBroadcastEnable",
                                                "SetGMFlag",
                                                "SetExp",
                                                "ChgSyncAttr",
                                                "SetLastPlayIP",
                                                "SetFirstLogin",
                                                "SetRoleCreateTime",
                                                "SetIB"};
    return names;
}

// Adds the own player to the shared bench. Creating it is left to each test, since some need a
// player set that is still empty.
class PlayerBindingTest : public TPlayerBindingTest
{
protected:
    // The own player (Me) with a body of template 1 (level 1, profession 0) in map 1.
    SPlayer* MakeMe()
    {
        // EXPECT is used instead of ASSERT because googletest's fatal checks return without a
        // value and so cannot stand in a function that returns a pointer. A failure is reported
        // here, but the caller still receives whatever was made, possibly null.
        SPlayer* player = MakePlayer();
        EXPECT_NE(player, nullptr);
        if (player != nullptr)
        {
            // The body is made only for an existing player, as it is built from that pointer.
            EXPECT_NE(MakeBody(player, m_map), nullptr);
        }
        return player;
    }
};

TEST_F(PlayerBindingTest, TheClassTablesHoldTheirNamesAndTheRootsExist)
{
    TExpectClassSurface(L, "SPlayerExp",
                        {"GetSelLvMaxExp", "SetExp", "GetExp", "GetLvMaxExp", "IsLvAvailable",
                         "GetMaxLv", "CanLevelUp"});
    // Guards the list itself: a name lost from both the list and the binding would otherwise go
    // unnoticed.
    EXPECT_EQ(PlayerNames().size(), 95u);
    TExpectClassSurface(L, "SPlayer", PlayerNames());
    TExpectClassSurface(L, "SPlayerGodViewer", {"Focus", "StopView"});
    TExpectClassSurface(
        L, "SPlayerShortCut",
        {"SetShortCut", "ClearShortcut", "GetShortcutCnt", "GetShortcutType", "GetShortcutId"});
    TExpectClassSurface(L, "SPlayerSet",
                        {"ReloadScripts", "GetCount", "FindPlayer", "FindPlayerByName",
                         "FindPlayerIdx", "ApplyPlayerBaseAttr", "Create", "Destroy",
                         "GetCommonCDTime", "BeginInterator", "NextIterator", "GetCurDataVersion",
                         "GetSvrUnixTimeStamp", "ClientChgMap"});
    TExpectClassSurface(L, "SPlayerFaceSet", {"GetFaceNum", "IsValidFace", "GetFaceImage"});
    // The entry points are plain global functions that scripts call, not ready-made objects as
    // NpcSet is.
    for (const char* root : {"SGetPlayerSet", "SGetPlayerFaceSet", "SPlayerComVar"})
        EXPECT_EQ(Eval("type(" + std::string(root) + ")"), "function") << root;
    // The records handed out by the player have no class tables of their own.
    for (const char* declared : {"SPlayerItemViewer", "SPlayerBattleMan", "SLUUID"})
        EXPECT_EQ(Eval("type(" + std::string(declared) + ")"), "nil") << declared;
}

// Experience is held as one 64-bit number, which the player's setter receives as high and low
// halves. The test follows values through the places where width or sign could be lost.
TEST_F(PlayerBindingTest, ExperienceJoinsTwoHalvesAndLevelNeedsKeepSixtyFourBits)
{
    MakeMe();
    // High half 1 and low half 5 join to 1 * 4294967296 + 5 = 4294967301. That is exactly what
    // level 1 needs, so the level-up checks below also show that reaching the need is enough; it
    // does not have to be exceeded.
    Run("Me:SetExp(1, 5)");
    EXPECT_EQ(Eval("Me:GetExp()"), "4294967301");
    EXPECT_EQ(Eval("Me:GetExpMan():GetExp()"), "4294967301");
    // Level 1 needs 4294967301: the selected-level form gives its low 32 bits as a signed int.
    EXPECT_EQ(Eval("Me:GetExpMan():GetSelLvMaxExp(1)"), "5");
    // This form keeps the whole need, so it must be used wherever the value can pass 32 bits; the
    // selected-level form above reduced the same need to 5.
    EXPECT_EQ(Eval("Me:GetExpMan():GetLvMaxExp()"), "4294967301");
    EXPECT_EQ(Eval("Me:GetLvExp()"), "4294967301");
    EXPECT_EQ(Eval("Me:GetExpMan():CanLevelUp()"), "1");
    EXPECT_EQ(Eval("Me:CanLevelUp()"), "1");
    EXPECT_EQ(Eval("Me:GetMaxLv()"), "2");
    // The high half is unsigned: all ones make the experience negative as a signed 64-bit value.
    Run("Me:SetExp(4294967295, 4294967295)");
    EXPECT_EQ(Eval("Me:GetExp()"), "-1");
    // The record's own SetExp takes the whole 64-bit number.
    Run("Me:GetExpMan():SetExp(8589934592)");
    EXPECT_EQ(Eval("Me:GetExp()"), "8589934592");
    // Repeated calls give one and the same Lua object, so a script may keep the record or ask
    // again without any difference.
    EXPECT_EQ(Eval("rawequal(Me:GetExpMan(), Me:GetExpMan())"), "true");
}

TEST_F(PlayerBindingTest, TheSecondGetExpManHandsAMismatchToTheFirst)
{
    MakeMe();
    // A superfluous argument is not ignored. The call ends in an argument error that carries the
    // method's name, which is what a script author sees in the log.
    const std::string error = ErrorOf("Me:GetExpMan(1)");
    EXPECT_NE(error.find("error in function 'GetExpMan'."), std::string::npos) << error;
}

// These methods return the same value whatever the player's state, yet their argument lists are
// still checked. A script with a wrong call therefore fails even though the answer would not
// depend on it.
TEST_F(PlayerBindingTest, ConstantRowsCheckTheirArgumentsAndAnswerFixedValues)
{
    MakeMe();
    // Four numbers are required here, and the loop below shows that three are refused although the
    // result would be 0 either way.
    EXPECT_EQ(Eval("Me:CountItemInBox(1, 2, 3, 4)"), "0");
    EXPECT_EQ(Eval("Me:CountItemInAllBox(1, 2, 3, 4)"), "0");
    for (const char* name : {"CountItemInBox", "CountItemInAllBox"})
    {
        const std::string error = ErrorOf(std::string("Me:") + name + "(1, 2, 3)");
        EXPECT_NE(error.find(std::string("error in function '") + name + "'."), std::string::npos)
            << error;
    }
    // The energy limit is the largest signed 32-bit number, and IsDefReviveChoice is the one row
    // that answers 1.
    const std::vector<std::pair<std::string, std::string>> rows{{"GetEnergyPLimit", "2147483647"},
                                                                {"GetDoubleExpTime", "0"},
                                                                {"GetTribbleExpTime", "0"},
                                                                {"GetCombatVal", "0"},
                                                                {"GetBagSpace", "0"},
                                                                {"GetGemSpace", "0"},
                                                                {"IsDefReviveChoice", "1"}};
    for (const auto& row : rows)
        EXPECT_EQ(Eval("Me:" + row.first + "()"), row.second) << row.first;
}

TEST_F(PlayerBindingTest, SynchronisedAttributesReadAsSignedAndOutsideTheRangeAsZero)
{
    SPlayer* me = MakeMe();
    // Indices 5, 6 and 7 are the values behind GetIB, GetBindIB and GetMoney. They are stored
    // unsigned, so -1 becomes 4294967295 in the native getter and turns back into -1 when a script
    // reads it.
    Run("Me:ChgSyncAttr(5, 2147483647) Me:ChgSyncAttr(6, 1) Me:ChgSyncAttr(7, -1)");
    EXPECT_EQ(me->GetSyncAttr(7), 4294967295u);
    EXPECT_EQ(Eval("Me:GetIB()"), "2147483647");
    EXPECT_EQ(Eval("Me:GetBindIB()"), "1");
    // The sum wraps as a 32-bit int.
    EXPECT_EQ(Eval("Me:GetAvalebleIB()"), "-2147483648");
    EXPECT_EQ(Eval("Me:GetMoney()"), "-1");
    EXPECT_EQ(Eval("Me:GetSyncAttr(7)"), "-1");
    // An index outside the attributes reads as 0 without an error, so a script cannot tell it from
    // an attribute that is really 0. The extreme values make sure that the check itself does not
    // overflow.
    for (const char* index : {"24", "-1", "2147483647", "-2147483648"})
        EXPECT_EQ(Eval(std::string("Me:GetSyncAttr(") + index + ")"), "0") << index;
    // Reading raises no event.
    Journal().Clear();
    Run("Me:GetSyncAttr(5)");
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(PlayerBindingTest, FlagTestsAnswerOneForAnySharedBit)
{
    SPlayer* me = MakeMe();
    // The two flag words get different bits, so a test that looked into the wrong word would show.
    // 0x6 sets bits 1 and 2, while 0x80000000 sets the sign bit alone.
    me->ChgSyncAttr(SPlayer::ATTR_FLAGS, 0x6);
    me->ChgSyncAttr(SPlayer::ATTR_NEWROLE_FLAGS, 0x80000000u);
    struct Case
    {
        std::string call;
        std::string result;
    };
    // Against 0x6, mask 2 shares a bit and answers 1, not the masked value 2; mask 9 has bits 0
    // and 3 and shares none. Mask -1 has all bits set. For the second word, -2147483648 is exactly
    // bit 31, so the sign bit has to survive the way from a Lua number to the mask.
    const std::vector<Case> cases{
        {"ChkFlags(0)", "0"},
        {"ChkFlags(2)", "1"},
        {"ChkFlags(9)", "0"},
        {"ChkFlags(-1)", "1"},
        {"ChkNewroleFlags(0)", "0"},
        {"ChkNewroleFlags(6)", "0"},
        {"ChkNewroleFlags(-2147483648)", "1"},
        {"ChkNewroleFlags(-1)", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval("Me:" + c.call), c.result) << c.call;
    // Without any flag set, every mask answers 0.
    me->ChgSyncAttr(SPlayer::ATTR_FLAGS, 0);
    // An all-ones mask against an empty word still has nothing in common with it, just as mask 0
    // has nothing in common with a filled one.
    EXPECT_EQ(Eval("Me:ChkFlags(-1)"), "0");
}

TEST_F(PlayerBindingTest, SetIBGoesThroughTheChangePathAndAnUnchangedValueRaisesNothing)
{
    SPlayer* me = MakeMe();
    // The starting value goes in through the native path, and the journal is cleared afterwards so
    // that its change event does not count.
    me->ChgSyncAttr(SPlayer::ATTR_IB, 30);
    Journal().Clear();
    Run("Me:SetIB(30)");
    EXPECT_TRUE(Journal().Take().empty());
    Run("Me:SetIB(31)");
    // Going from 30 to 31 reports to both listeners, the event first and the script module second.
    // The module receives the attribute's index 5 and the old value 30; the new one has to be read
    // from the player, which the next check does.
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnPlayerEvent.OnIbChged(1)", "G_PlayerSet:SyncAttrChged(5, 30, 1)"}));
    EXPECT_EQ(me->GetIB(), 31u);
}

// Two numbers are enough and up to nine are accepted, but only five reach the request. The result
// is 1 in each accepted case here.
TEST_F(PlayerBindingTest, TrapToSendsItsFirstFiveNumbersAndYieldsOne)
{
    MakeMe();
    // The bench is told the request's name up front, so that the sent data can be compared as
    // readable text.
    Net().KnowRequests({"ReqTrapto"});
    EXPECT_EQ(Eval("Me:TrapTo(7, 8)"), "1");
    // The three numbers left out are filled in as 0, 1 and 0. The fourth one's default is the 1,
    // so leaving it out is not the same as passing 0.
    EXPECT_EQ(Net().TakeRequests(), (Lines{"ReqTrapto(7, 8, 0, 1, 0)"}));
    EXPECT_EQ(Eval("Me:TrapTo(1, 2, 3, -4, 5, 6, 7, 8, 9)"), "1");
    // Numbers six to nine are dropped silently. The fourth keeps its sign, as -4 shows, while the
    // first two are limited to the unsigned range.
    EXPECT_EQ(Net().TakeRequests(), (Lines{"ReqTrapto(1, 2, 3, -4, 5)"}));
    // Unsigned numbers: -1 reaches the request as 0.
    EXPECT_EQ(Eval("Me:TrapTo(-1, 4294967296)"), "1");
    // 4294967296 is one too large for 32 bits and is held at the maximum, 4294967295, instead of
    // wrapping to 0.
    EXPECT_EQ(Net().TakeRequests(), (Lines{"ReqTrapto(0, 4294967295, 0, 1, 0)"}));
    // A tenth number is one more than the binding takes, so the call fails instead of dropping it.
    const std::string error = ErrorOf("Me:TrapTo(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)");
    EXPECT_NE(error.find("error in function 'TrapTo'."), std::string::npos) << error;
}

TEST_F(PlayerBindingTest, ReqInstStepWithAndWithoutItsNumberHasTheSameEffect)
{
    MakeMe();
    // Calls to this script global are recorded in the journal, which makes them part of the
    // comparison. Clearing follows, so that the setup leaves no entries behind.
    Script().Record("G_CombatMgr");
    Journal().Clear();
    Run("Me:ReqInstStep()");
    const Lines without = Journal().Take();
    // Taken before the second call, because both lists would otherwise mix the two calls. Of the
    // sent requests only the number is compared, while the journal lines must match in full.
    const std::vector<TBenchRequest> sentWithout = Net().TakeSent();
    Run("Me:ReqInstStep(5)");
    EXPECT_EQ(Journal().Take(), without);
    EXPECT_EQ(Net().TakeSent().size(), sentWithout.size());
}

TEST_F(PlayerBindingTest, PlainFieldsAreSetAndReadBack)
{
    SPlayer* me = MakeMe();
    // Each setter has a getter with a name of its own pattern, for example SetRoleCreateTime with
    // GetCreateTime. The IP uses all 32 bits and must not come back negative.
    Run("Me:SetLastPlayIP(4294967295) Me:SetFirstLogin(1) Me:SetRoleCreateTime(1700000000) "
        "Me:SetGMFlag(3)");
    EXPECT_EQ(me->GetLastPlayIP(), 4294967295u);
    EXPECT_EQ(Eval("Me:GetLastPlayIP()"), "4294967295");
    EXPECT_EQ(Eval("Me:IsFirstLogin()"), "1");
    EXPECT_EQ(Eval("Me:GetCreateTime()"), "1700000000");
    EXPECT_EQ(Eval("Me:GetGMFlag()"), "3");
    EXPECT_EQ(Eval("Me:GetName()"), "Ayla");
    EXPECT_EQ(Eval("Me:GetID()"), std::to_string(ROLE_ID));
    // The own player sits at index 0, so 0 is a valid index here; -1 is what the module uses for
    // no player.
    EXPECT_EQ(Eval("Me:GetIndex()"), "0");
    EXPECT_EQ(Eval("Me:GetLevel()"), "1");
    EXPECT_EQ(Eval("Me:IsInTeam()"), "0");
    EXPECT_EQ(Eval("Me:GetNpc():GetIndex()"), std::to_string(me->GetNpcIndex()));
}

TEST_F(PlayerBindingTest, MemberRecordsAreThePlayersOwnAndTheItemViewerIsBoundToIt)
{
    SPlayer* me = MakeMe();
    // Each getter is called twice and must give the identical Lua object. Handing out a fresh
    // wrapper per call would break scripts that compare records or use them as table keys.
    for (const char* getter : {"GetShortCut", "GetItemViewer", "GetGodViewer", "GetBattleMan",
                               "GetBuySell", "GetTask", "GetPlayerDlgMovie"})
        EXPECT_EQ(Eval(std::string("rawequal(Me:") + getter + "(), Me:" + getter + "())"), "true")
            << getter;
    Run("viewer = Me:GetItemViewer()");
    lua_getglobal(L, "viewer"); // viewer
    // Compares the address inside the Lua object with the player's own record, so a copy of the
    // viewer would fail. The viewer has no methods in Lua, which is why it is examined through the
    // C interface.
    EXPECT_EQ(tolua_tousertype(L, -1, nullptr), static_cast<void*>(me->GetItemViewer()));
    // Removes the global pushed above, leaving the stack balanced for the calls that follow.
    lua_pop(L, 1); //
    // The viewer knows its player by index, so this must be set by the time the record is handed
    // out.
    EXPECT_EQ(me->GetItemViewer()->GetPlayerIndex(), me->GetIndex());
}

TEST_F(PlayerBindingTest, ShortcutsOutsideTheBarSendNothing)
{
    MakeMe();
    Net().KnowRequests({"SetShtct", "ClrShtct"});
    Run("bar = Me:GetShortCut()");
    // The bar has 56 slots, 0 to 55, so 56 is the first one past the end. Refused slots must be
    // stopped before the network, as the empty list of sent requests shows.
    Run("bar:SetShortCut(56, 1) bar:SetShortCut(-1, 1) bar:ClearShortcut(56)");
    EXPECT_TRUE(Net().TakeSent().empty());
    EXPECT_EQ(Eval("bar:GetShortcutType(56)"), "0");
    // An out-of-reach or empty entry reads as 0, with no error to catch.
    EXPECT_EQ(Eval("bar:GetShortcutId(3, 4)"), "0");
    EXPECT_EQ(Eval("bar:GetShortcutCnt()"), "56");
    Run("bar:SetShortCut(55, 2, 300)");
    // The request carries the slot, the type and the ID, followed by three zeros for the numbers
    // the script left out.
    EXPECT_EQ(Net().TakeRequests(), (Lines{"SetShtct(55, 2, 300, 0, 0, 0)"}));
    // The new type and ID are readable right after the call, with no reply delivered by the test.
    // The bar is thus updated on the client's side together with the request, and clearing below
    // works the same way.
    EXPECT_EQ(Eval("bar:GetShortcutType(55)"), "2");
    EXPECT_EQ(Eval("bar:GetShortcutId(55, 0)"), "300");
    Run("bar:ClearShortcut(55)");
    EXPECT_EQ(Net().TakeRequests(), (Lines{"ClrShtct(55)"}));
    EXPECT_EQ(Eval("bar:GetShortcutType(55)"), "0");
}

TEST_F(PlayerBindingTest, TheGodViewerFocusesAndStops)
{
    SPlayer* me = MakeMe();
    // A serial beyond 32 bits is held at 4294967295, as with TrapTo, so the target is not turned
    // into serial 0.
    Run("Me:GetGodViewer():Focus(4294967296)");
    EXPECT_EQ(me->GetGodViewer()->IsViewing(), 1u);
    EXPECT_EQ(me->GetGodViewer()->GetTargetSerial(), 4294967295u);
    Run("Me:GetGodViewer():StopView()");
    EXPECT_EQ(me->GetGodViewer()->IsViewing(), 0u);
}

// Covers the state before any player exists. Object lookups answer nil and index lookups -1, and
// stepping on after the end stays at -1.
TEST_F(PlayerBindingTest, AnEmptyModuleFindsNothingAndItsWalkStaysAtTheEnd)
{
    Run("players = SGetPlayerSet()");
    EXPECT_EQ(Eval("players:GetCount()"), "0");
    EXPECT_EQ(Eval("players:FindPlayerByName('')"), "nil");
    EXPECT_EQ(Eval("players:FindPlayer(1)"), "nil");
    EXPECT_EQ(Eval("players:FindPlayerIdx(1)"), "-1");
    EXPECT_EQ(Eval("players:BeginInterator()"), "-1");
    EXPECT_EQ(Eval("players:NextIterator()"), "-1");
    EXPECT_EQ(Eval("players:NextIterator()"), "-1");
}

TEST_F(PlayerBindingTest, TheModuleWalksCreatesAndDestroysPlayers)
{
    SLUUID record;
    record.bytes[0] = 0x41;
    // Marking the first and the last byte reveals a copy that is too short at either end.
    record.bytes[SLUUID::SIZE - 1] = 0x5A;
    // Lua receives the address of a local variable here, so the record must stay alive until the
    // Create calls that read it are done.
    Push("record", &record, "SLUUID");
    Run("players = SGetPlayerSet()");
    // ID 0 is refused with result 0, and the count of 1 further down confirms that nothing was
    // added for it.
    EXPECT_EQ(Eval("players:Create(0, 'Bo', record)"), "0");
    EXPECT_EQ(Eval("players:Create(77, 'Bo', record)"), "1");
    SPlayer* bo = PlayerSet().FindPlayer(77);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->GetCreateRecord().bytes[0], 0x41);
    EXPECT_EQ(bo->GetCreateRecord().bytes[SLUUID::SIZE - 1], 0x5A);
    EXPECT_EQ(Eval("players:GetCount()"), "1");
    EXPECT_EQ(Eval("players:FindPlayerByName('Bo'):GetID()"), "77");
    EXPECT_EQ(Eval("players:FindPlayer(77):GetName()"), "Bo");
    EXPECT_EQ(Eval("players:FindPlayerIdx(77)"), "0");
    // The walk yields indices, not IDs: Begin gives 0 for the single player with ID 77, and the
    // next step is already the end.
    EXPECT_EQ(Eval("players:BeginInterator()"), "0");
    EXPECT_EQ(Eval("players:NextIterator()"), "-1");
    EXPECT_EQ(Eval("players:NextIterator()"), "-1");
    // Begun again so that a walk is under way when its player is destroyed. The step afterwards
    // must report the end instead of the index that has just been freed.
    EXPECT_EQ(Eval("players:BeginInterator()"), "0");
    // Destroy takes the index, as Begin returned it, whereas FindPlayer takes the ID.
    Run("players:Destroy(0)");
    EXPECT_EQ(Eval("players:GetCount()"), "0");
    EXPECT_EQ(Eval("players:NextIterator()"), "-1");
    // A nil record is no record.
    EXPECT_EQ(Eval("players:Create(78, 'Cy', nil)"), "1");
    SPlayer* cy = PlayerSet().FindPlayer(78);
    ASSERT_NE(cy, nullptr);
    // The missing record leaves the first byte at 0, so nothing of the previous player's 0x41
    // shows through.
    EXPECT_EQ(cy->GetCreateRecord().bytes[0], 0);
}

// Destroying a player must also disable the Lua objects for it and for the records inside it,
// since scripts can keep them for as long as they like. Using one has to raise a named error
// instead of reaching freed or reused memory.
TEST_F(PlayerBindingTest, HandlesKeptPastTheirPlayerDieWithIt)
{
    // A player and the records it hands out, kept in a table of the bench's global `other`.
    Run("players = SGetPlayerSet() players:Create(77, 'Bo', nil) "
        "other = { player = players:FindPlayer(77) } "
        "other.task = other.player:GetTask() other.exp = other.player:GetExpMan() "
        "other.bar = other.player:GetShortCut() other.god = other.player:GetGodViewer()");
    // All the handles but two are used once while the player lives, which proves that the failures
    // afterwards come from its destruction and not from a wrong call.
    ASSERT_EQ(Eval("other.player:GetName() .. ' ' .. other.player:GetPointVal(1) .. ' ' .. "
                   "other.task:IsTaskProc(1) .. ' ' .. type(other.bar:GetShortcutCnt())"),
              "Bo 0 0 number");
    Run("players:Destroy(players:FindPlayerIdx(77))");
    ASSERT_EQ(PlayerSet().FindPlayer(77), nullptr);
    // Each kept object reports its own type, so the records are invalidated one by one along with
    // the player and do not rely on the player's handle being checked.
    const std::vector<std::pair<const char*, const char*>> uses{
        {"other.player:GetPointVal(1)", "attempt to use the destroyed SPlayer"},
        {"other.player:GetName()", "attempt to use the destroyed SPlayer"},
        {"other.task:IsTaskProc(1)", "attempt to use the destroyed SPlayerTask"},
        {"other.exp:GetExp()", "attempt to use the destroyed SPlayerExp"},
        {"other.bar:GetShortcutCnt()", "attempt to use the destroyed SPlayerShortCut"},
        {"other.god:StopView()", "attempt to use the destroyed SPlayerGodViewer"}};
    for (const auto& [use, expected] : uses)
        EXPECT_NE(ErrorOf(use).find(expected), std::string::npos) << use << ": " << ErrorOf(use);
    // The next player takes the slot, with handles of its own.
    Run("players:Create(78, 'Cy', nil) other.fresh = players:FindPlayer(78)");
    // The second player may occupy the same storage as the first. The old handle must neither be
    // given to it nor come back to life, so the two objects differ and the loop repeats all the
    // old uses.
    EXPECT_EQ(Eval("other.fresh:GetName() .. ' ' .. tostring(rawequal(other.fresh, other.player))"),
              "Cy false");
    for (const auto& [use, expected] : uses)
        EXPECT_NE(ErrorOf(use).find(expected), std::string::npos) << use << ": " << ErrorOf(use);

    // The own player kept past the module's exit.
    Run("players:Destroy(players:FindPlayerIdx(78))");
    MakeMe();
    Run("other.me = Me");
    ASSERT_EQ(Eval("other.me:GetName()"), "Ayla");
    // Leaving the module ends the own player as well, without a Destroy call from the script, and
    // the kept handle must notice this way out too.
    PlayerSet().OnExit();
    EXPECT_NE(ErrorOf("other.me:GetName()").find("attempt to use the destroyed SPlayer"),
              std::string::npos);
}

TEST_F(PlayerBindingTest, ApplyPlayerBaseAttrTakesTheThirdNumberOrLeavesItOut)
{
    SNpc* npc = MakeNpc(1, m_map);
    ASSERT_NE(npc, nullptr);
    SToluaPushUserType(L, npc, "SNpc"); // npc
    lua_setglobal(L, "npc");            //
    Run("players = SGetPlayerSet()");
    for (const char* call :
         {"players:ApplyPlayerBaseAttr(npc, 1)", "players:ApplyPlayerBaseAttr(npc, 1, 2)"})
    {
        // Set back to 0 before each call; otherwise the 100 written by the first form would let
        // the second pass without doing anything.
        npc->SetCompoundAttr(0, 0, 0);
        // An empty error text means the script ran through, so both two and three arguments are
        // accepted and lead to the same value.
        EXPECT_EQ(ErrorOf(call), "") << call;
        EXPECT_EQ(npc->GetCompoundAttr(0, 0), 100) << call;
    }
    // A nil NPC is let through and changes nothing.
    EXPECT_EQ(ErrorOf("players:ApplyPlayerBaseAttr(nil, 1)"), "");
    const std::string error = ErrorOf("players:ApplyPlayerBaseAttr(npc)");
    EXPECT_NE(error.find("error in function 'ApplyPlayerBaseAttr'."), std::string::npos) << error;
}

// In C++ the series is a plain number, but the binding wants it as a typed object. A bare 3 is
// therefore refused just like nil or a missing argument, although it names the same series.
TEST_F(PlayerBindingTest, TheCommonCoolDownTakesASeriesByValue)
{
    SRoleSkillSeries series = 3;
    Push("series", &series, "SRoleSkillSeries");
    Run("players = SGetPlayerSet()");
    EXPECT_EQ(Eval("players:GetCommonCDTime(1, series)"), "0");
    for (const char* call : {"players:GetCommonCDTime(1, nil)", "players:GetCommonCDTime(1, 3)",
                             "players:GetCommonCDTime(1)"})
    {
        const std::string error = ErrorOf(call);
        EXPECT_NE(error.find("error in function 'GetCommonCDTime'."), std::string::npos)
            << call << ": " << error;
    }
}

TEST_F(PlayerBindingTest, DataVersionsReadTheEightSlotsAndZeroOutsideThem)
{
    // The packet holds pairs of a one-byte slot and a two-byte version: slot 0 gets 513 and slot 7
    // gets 65535. Reading 513 back as 2 * 256 + 1 also depends on the right byte order, and 65535
    // on an unsigned read.
    ASSERT_EQ(Net().Deliver(TBenchPacket(5).U8(0).U16(513).U8(7).U16(65535).Bytes()), 1);
    Run("players = SGetPlayerSet()");
    EXPECT_EQ(Eval("players:GetCurDataVersion(0)"), "513");
    EXPECT_EQ(Eval("players:GetCurDataVersion(7)"), "65535");
    // Slot 8 is the first one outside, and the answer 0 looks the same as a version that is 0.
    for (const char* index : {"8", "-1", "2147483647"})
        EXPECT_EQ(Eval(std::string("players:GetCurDataVersion(") + index + ")"), "0") << index;
}

TEST_F(PlayerBindingTest, FacesCountFromOneAndReadTheImageColumn)
{
    Run("faces = SGetPlayerFaceSet()");
    EXPECT_EQ(Eval("faces:GetFaceNum()"), "2");
    struct Case
    {
        std::string face;
        std::string valid;
        std::string image;
    };
    // With two faces the valid numbers are 1 and 2, so the count itself is the last valid face and
    // the count plus one is not. Invalid faces give an empty image instead of nil, which lets
    // scripts use the text without a check.
    const std::vector<Case> cases{{"0", "0", ""},
                                  {"1", "1", "face_a"},
                                  {"faces:GetFaceNum()", "1", "face_b"},
                                  {"faces:GetFaceNum() + 1", "0", ""},
                                  {"-1", "0", ""},
                                  {"4294967296", "0", ""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(Eval("faces:IsValidFace(" + c.face + ")"), c.valid) << c.face;
        EXPECT_EQ(Eval("faces:GetFaceImage(" + c.face + ")"), c.image) << c.face;
    }
}

TEST_F(PlayerBindingTest, FaceMethodsTakeThePlainAndTheConstantTable)
{
    // SGetPlayerFaceSet hands the table out as a constant object; a plain one passes too.
    Push("plain", SGetPlayerFaceSet(), "SPlayerFaceSet");
    EXPECT_EQ(Eval("plain:GetFaceImage(2)"), "face_b");
    EXPECT_EQ(Eval("SGetPlayerFaceSet():GetFaceImage(2)"), "face_b");
    // The error is tested on the constant form, so a failed argument check is reported under the
    // method's name there too.
    const std::string error = ErrorOf("SGetPlayerFaceSet():GetFaceImage()");
    EXPECT_NE(error.find("error in function 'GetFaceImage'."), std::string::npos) << error;
}

TEST_F(PlayerBindingTest, CommonPlayerValuesByKeyNumber)
{
    struct Case
    {
        std::string key;
        std::string value;
    };
    // Known keys are not consecutive: 4 has a value and 5 has none, while 108 is followed by the
    // unknown 109. Unknown keys give -1, including negative ones and the largest 32-bit number, so
    // a caller has to treat -1 as no value.
    const std::vector<Case> cases{{"0", "11"},   {"4", "80"},  {"108", "108"},      {"5", "-1"},
                                  {"109", "-1"}, {"-1", "-1"}, {"2147483647", "-1"}};
    for (const Case& c : cases)
        EXPECT_EQ(Eval("SPlayerComVar(" + c.key + ")"), c.value) << c.key;
}
} // namespace
