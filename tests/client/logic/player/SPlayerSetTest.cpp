/*
 * Drives the players' module end to end: most tests start it through the fixture, deliver numbered
 * server messages as raw packets and compare the journal of script events and engine calls with
 * the expected lines. Message 4 creates the single client player, and the messages that act on a
 * player do nothing until it exists. The journal, the network recorder and the script state are
 * shared by all steps of a test, so setup noise is cleared or taken before the step under test.
 * Other tests call the module directly for lookup, iteration, destruction, map changes and
 * shutdown.
 */
#include "client/logic/player/SPlayerSet.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/movie/SRepresentCamera.h"
#include "client/logic/movie/SRepresentCameraServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/player/SPlayer.h"
#include "client/logic/player/SRewardInfo.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/movie/TRecordedSceneCamera.h"

namespace
{
using Lines = std::vector<std::string>;

class SPlayerSetTest : public TPlayerFixture
{
};

TEST_F(SPlayerSetTest, InitPublishesTheModuleAndInstallsThePlayerServices)
{
    Start();
    EXPECT_EQ(Script().Text("PlayerPreloaded"), "1");
    // The cast matters because the interface part of the object may sit at another address than
    // the object itself; both sides must be interface pointers.
    EXPECT_EQ(&SGetPlayerServices(), static_cast<IPlayerServices*>(&PlayerSet()));
    // The script counts its own runs: 1 after the start and 2 after the reload, so a reload
    // executes it again in the same script state.
    EXPECT_EQ(PlayerSet().ReloadScripts(), 1);
    EXPECT_EQ(Script().Text("PlayerPreloaded"), "2");
    EXPECT_EQ(PlayerSet().GetMsgHandler(3), nullptr);
    EXPECT_EQ(PlayerSet().GetMsgHandler(6), nullptr);
    EXPECT_NE(PlayerSet().GetMsgHandler(22), nullptr);
    EXPECT_EQ(PlayerSet().GetMsgHandler(23), nullptr);
}

TEST_F(SPlayerSetTest, InitFailsWithoutItsScript)
{
    WriteNpcTemplates({{{"npcta_type", "0"}}});
    StartSet();
    // Init is called by hand here because its failure is the result under test. It returns 0 and
    // leaves the player services uninstalled.
    EXPECT_EQ(PlayerSet().Init(), 0);
    EXPECT_EQ(SLogicEnv::Get().playerServices, nullptr);
}

TEST_F(SPlayerSetTest, MessageFourCreatesThePlayerOnceAndPublishesMe)
{
    Start();
    // The stub logs each call as its argument followed by M if `Me` exists at that moment, or a
    // dash if not. It has to be in place before message 4 arrives, or the switches would leave no
    // trace.
    Script().Run("Tolvek = {GlobalModiMode = function(on) "
                 "ModiLog = (ModiLog or '') .. tostring(on) .. (Me and 'M' or '-') .. ';' end}");
    ASSERT_EQ(Net().Deliver(CreateMsg(ROLE_ID, "Ayla")), 1);
    SPlayer* player = SGetClientPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetID(), ROLE_ID);
    EXPECT_STREQ(player->GetName(), "Ayla");
    EXPECT_EQ(player->GetCreateRecord().bytes[32], 7);
    EXPECT_EQ(player->GetNpcIndex(), -1);
    EXPECT_EQ(Journal().Take(), (Lines{"SScriptPlayer:AttachWorld(" + Me() + ")",
                                       "SScriptPlayer:Init(" + Me() + ")"}));
    // `Me` is set between the two switches of the global modification mode (on 1, off 0).
    EXPECT_EQ(Script().Text("ModiLog"), "1-;0M;");
    EXPECT_EQ(PlayerSet().GetCount(), 1);

    // A second message 4 only re-keys the player: same object, no second `Me`.
    ASSERT_EQ(Net().Deliver(CreateMsg(ROLE_ID + 1, "Ayla")), 1);
    EXPECT_EQ(SGetClientPlayer(), player);
    EXPECT_EQ(player->GetID(), ROLE_ID + 1);
    EXPECT_EQ(PlayerSet().FindPlayer(ROLE_ID), nullptr);
    EXPECT_EQ(PlayerSet().FindPlayer(ROLE_ID + 1), player);
    EXPECT_EQ(PlayerSet().FindPlayerIdx(ROLE_ID + 1), 0);
    EXPECT_EQ(PlayerSet().GetCount(), 1);
    // Re-keying runs neither AttachWorld nor Init on the script side again, and the mode log keeps
    // its two entries.
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(Script().Text("ModiLog"), "1-;0M;");
}

TEST_F(SPlayerSetTest, MessageFourWithoutANameCreatesNothingButKeepsTheServerTime)
{
    Start();
    ASSERT_EQ(Net().Deliver(CreateMsg(ROLE_ID, "", 1234567)), 1);
    EXPECT_EQ(SGetClientPlayer(), nullptr);
    EXPECT_EQ(Script().Text("Me"), "<nil>");
    // The time is stored before or apart from the decision to create a player, so a rejected
    // message still sets the clock.
    EXPECT_EQ(PlayerSet().GetSvrTime(), 1234567u);
    // A zero id is refused just like an empty name.
    ASSERT_EQ(Net().Deliver(CreateMsg(0, "Ayla")), 1);
    EXPECT_EQ(SGetClientPlayer(), nullptr);
}

TEST_F(SPlayerSetTest, AFullNameFieldIsTerminatedInsideTheField)
{
    Start();
    // 36 characters fill the whole field and leave no terminator, so the reader has to stop at the
    // field's end by itself.
    const std::string name(36, 'n');
    ASSERT_EQ(Net().Deliver(CreateMsg(ROLE_ID, name)), 1);
    ASSERT_NE(SGetClientPlayer(), nullptr);
    // The player keeps at most 34 characters of it.
    EXPECT_EQ(std::string(SGetClientPlayer()->GetName()), std::string(34, 'n'));
}

TEST_F(SPlayerSetTest, ServerTimeCountsFromTheArrivalOfMessageFour)
{
    Start();
    // Before message 4 the frame's local time answers.
    Clock().Frame(0);
    EXPECT_EQ(PlayerSet().GetSvrUnixTimeStamp(), SUnixTimeStamp());
    ASSERT_EQ(Net().Deliver(CreateMsg(ROLE_ID, "Ayla", 1700000000)), 1);
    // The answer is the message's time plus whole elapsed seconds: 2999 ms adds 2, and one more
    // millisecond makes 3000 ms and adds 3.
    Clock().Frame(2999);
    EXPECT_EQ(PlayerSet().GetSvrUnixTimeStamp(), 1700000002u);
    Clock().Frame(1);
    EXPECT_EQ(PlayerSet().GetSvrUnixTimeStamp(), 1700000003u);
    // This one returns the time as it arrived, without the elapsed seconds.
    EXPECT_EQ(SGetPlayerSetSvrTime(), 1700000000u);
}

TEST_F(SPlayerSetTest, DataVersionsKeepTheEightSlots)
{
    Start();
    // After the message id come records of three bytes, a slot and a 16-bit version: (0, 513), (7,
    // 65535) and (8, 9), then a lone 3. 513 is 0x0201, so swapped bytes would read 258, and 65535
    // shows that the version is not sign-extended.
    ASSERT_EQ(
        Net().Deliver(TBenchPacket(5).U8(0).U16(513).U8(7).U16(65535).U8(8).U16(9).U8(3).Bytes()),
        1);
    EXPECT_EQ(PlayerSet().GetCurDataVersion(0), 513);
    EXPECT_EQ(PlayerSet().GetCurDataVersion(7), 65535);
    // The record of slot 8 is ignored; the trailing byte is no record.
    EXPECT_EQ(PlayerSet().GetCurDataVersion(8), 0);
    EXPECT_EQ(PlayerSet().GetCurDataVersion(-1), 0);
    // Slot 3 is the number in the trailing byte; it stays 0 because no version followed.
    EXPECT_EQ(PlayerSet().GetCurDataVersion(3), 0);
}

TEST_F(SPlayerSetTest, MessagesOfThePlayerWaitForIt)
{
    Start();
    // Without a player these messages still count as handled and return 1, but they are dropped,
    // not queued: the same messages have to be sent again below to have an effect.
    ASSERT_EQ(Net().Deliver(TBenchPacket(7).I64(50).Bytes()), 1);
    ASSERT_EQ(Net().Deliver(TBenchPacket(18).U8(7).I32(300).Bytes()), 1);
    ASSERT_EQ(Net().Deliver(TBenchPacket(21).U32(1).U8(0).Bytes()), 1);
    EXPECT_TRUE(Journal().Take().empty());

    SPlayer* player = MakePlayer();
    ASSERT_EQ(Net().Deliver(TBenchPacket(7).I64(50).Bytes()), 1);
    ASSERT_EQ(Net().Deliver(TBenchPacket(18).U8(7).I32(300).Bytes()), 1);
    EXPECT_EQ(player->GetExp(), 50);
    EXPECT_EQ(player->GetMoney(), 300u);
    // Each value is stored and announced to the scripts; for money the player event comes before
    // the module's own attribute notice.
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnPlayerEvent.ExpChged(50)", "OnPlayerEvent.OnMoneyChged(300)",
                     "G_PlayerSet:SyncAttrChged(7, 0, 300)"}));
}

TEST_F(SPlayerSetTest, AccountAnswerNineExitsWithTheNoticeThenReports)
{
    Start();
    ASSERT_EQ(Net().Deliver(TBenchPacket(10).U8(9).Bytes()), 1);
    // Answer 9 does not go out as it came: the game is left first, and the login event then
    // carries 21.
    EXPECT_EQ(Journal().Take(), (Lines{"Core.ExitGame(1)", "OnLoginEvent.LoginAccountRet(21)"}));
}

// The core's ordered exit, through the login module's services.
class TExitRecorder : public ILoginServices
{
public:
    // These overrides only satisfy the interface and do nothing or return a fixed neutral value.
    // Exit alone leaves a trace, which the test reads from `exits`.
    void SceneInit() override {}
    void SceneReset() override {}
    void SceneLeave() override {}
    void SceneEnterSelectMode() override {}
    void SceneClearRoles() override {}
    void SceneCleanCreateModel() override {}
    void SceneShowStartMovie() override {}
    void ScenePrepareSelRole() override {}
    void ScenePrepareCreateRole() override {}
    int32_t SceneGetSelectedProfession() override { return -1; }
    void PlayerBeginEF(int32_t) override {}
    void PlayerWait(int32_t) override {}
    void PlayerEndEF(int32_t) override {}
    void PlayerOnSetVisible() override {}
    int32_t HasClientNpc() override { return 0; }
    uint32_t GetClientValue(int32_t) override { return 0; }
    int32_t IsMovieLoaded() override { return 0; }
    int32_t GetCurMovieId() override { return 0; }
    int32_t GetLoginStartMovieId() override { return 0; }
    void ResetViewDistance() override {}
    void Exit(int32_t kind) override { exits.push_back(kind); }
    int32_t HasEditor() override { return 0; }

    std::vector<int32_t> exits;
};

TEST_F(SPlayerSetTest, OtherAccountAnswersExitInOrder)
{
    Start();
    TExitRecorder exits;
    SLogicEnv::Get().loginServices = &exits;
    ASSERT_EQ(Net().Deliver(TBenchPacket(10).U8(3).Bytes()), 1);
    // The environment holds a bare pointer to a local object, so it is taken back as soon as the
    // delivery is over.
    SLogicEnv::Get().loginServices = nullptr;
    // Exactly one exit of kind 2 is requested, and unlike answer 9 nothing reaches the journal.
    EXPECT_EQ(exits.exits, std::vector<int32_t>{2});
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SPlayerSetTest, ServerExchangeRaisesTheEventExitsAndLogsInAgain)
{
    Start();
    // A host field without a terminator stays within its 16 bytes.
    const std::string message = TBenchPacket(11)
                                    .Text(std::string(16, 'h'), 16)
                                    .U16(7001)
                                    .Text("token-1", 50)
                                    .U32(4000000000u)
                                    .U8(1)
                                    .Bytes();
    // One byte of message id + 16 host + 2 port + 50 token + 4 number + 1 flag = 74; a wrong field
    // width in the packet above is caught here before the handler sees it.
    ASSERT_EQ(message.size(), 74u);
    ASSERT_EQ(Net().Deliver(message), 1);
    // The event is raised before the exit, while the login scripts can still note the new server.
    // Its arguments are not in packet order: the number comes before the token. 4000000000 is
    // above the signed 32-bit range, so it must be passed on as unsigned.
    EXPECT_EQ(Journal().Take(), (Lines{"OnLoginEvent.OnExchgeSvr(\"" + std::string(16, 'h') +
                                           "\", 7001, 4000000000, \"token-1\", 1)",
                                       "Core.ExitGame(0)"}));
    EXPECT_EQ(Net().Modules().GetLoginMgr().GetCuLogoutChoice(), 2);
    // Message 22 clears the exchange mark again and starts the game.
    ASSERT_EQ(Net().Deliver(TBenchPacket(22).Bytes()), 1);
    EXPECT_EQ(Net().Modules().GetLoginMgr().GetCuLogoutChoice(), 0);
    EXPECT_EQ(Journal().Take(), Lines{"OnCoreEvent.StartGame()"});
}

TEST_F(SPlayerSetTest, SwitchMapEntersTheBodyThenAnsweringTheSameMapOnlyEndsTheSwitch)
{
    Start();
    Net().KnowRequests({"MapLReady"});
    SPlayer* player = MakePlayer();
    // The body starts on no map, so its map index after the message can only come from the switch.
    SNpc* body = MakeBody(player, nullptr);
    ASSERT_NE(body, nullptr);
    Net().Modules().GetLoginMgr().SetLoginState(5);
    const std::string message = TBenchPacket(12)
                                    .U16(1)
                                    .U32(77)
                                    .U8(0)
                                    .I32(1500)
                                    .I32(2500)
                                    .I32(0)
                                    .I8(0)
                                    .U8(0)
                                    .Text("owner", 256)
                                    .Bytes();
    // 1 id + 2 + 4 + 1 + three coordinates of 4 + 1 + 1 + 256 for the owner = 278 bytes.
    ASSERT_EQ(message.size(), 278u);
    // The old point differs from the message's 1500, 2500, 0 on each axis, so the checks below can
    // tell the model's position from the body's.
    body->StorePosition({700, 800, 9});
    ASSERT_EQ(Net().Deliver(message), 1);
    // The body's model is placed at once where the body stood before the switch.
    EXPECT_EQ(body->GetRepresent().GetStoredPos().x, 700);
    EXPECT_EQ(body->GetRepresent().GetStoredPos().y, 800);
    EXPECT_EQ(body->GetRepresent().GetStoredPos().z, 9);
    SLMap* map = Net().Modules().GetMapSet().GetClientMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetInstanceId(), 77);
    EXPECT_STREQ(map->GetOwnerName(), "owner");
    EXPECT_EQ(body->GetMapIndex(), map->GetIndex());
    // The body itself is already at the new point while its model was put at the old one; the two
    // positions differ on purpose after message 12.
    EXPECT_EQ(body->GetPosition().x, 1500);
    EXPECT_EQ(Net().TakeRequests(), Lines{"MapLReady()"});
    EXPECT_EQ(Journal().Matching("Npc.PosReact"), Lines{"Npc.PosReact(0)"});
    EXPECT_EQ(Journal().Matching("Ctr.OnEnterMap"), Lines{"Ctr.OnEnterMap(0, 0)"});
    // The body's entry is the player's map entry.
    EXPECT_EQ(Journal().Matching("G_MapSet:OnChgMapDone"), Lines{"G_MapSet:OnChgMapDone()"});
    EXPECT_EQ(Net().Modules().GetLoginMgr().GetCurState(), SClientLoginMgr::STATE_IN_GAME);
    Journal().Clear();

    // The same map: "MapLReady", the end of the switch's presentation, login state 10.
    Net().Modules().GetLoginMgr().SetLoginState(9);
    ASSERT_EQ(Net().Deliver(message), 1);
    // The same pointer means the map was not reloaded. The journal below holds a single line, so
    // the body did not enter the map a second time either.
    EXPECT_EQ(Net().Modules().GetMapSet().GetClientMap(), map);
    EXPECT_EQ(Net().TakeRequests(), Lines{"MapLReady()"});
    EXPECT_EQ(Journal().Take(), Lines{"Ctr.MarkEndEF()"});
    EXPECT_EQ(Net().Modules().GetLoginMgr().GetCurState(), SClientLoginMgr::STATE_IN_GAME);
}

TEST_F(SPlayerSetTest, TimerUpdateClearWorldAndDelayedActions)
{
    Start();
    ASSERT_EQ(Net().Deliver(TBenchPacket(13).U32(4000000000u).U32(2).Bytes()), 1);
    EXPECT_EQ(Journal().Take(), Lines{"OnMapEvent.OnTimerUpdate(4000000000, 2)"});

    // Kinds 0, 1 and 2 select New, Dly and Cancel. Anything above, tested with the next value 3
    // and the largest byte 255, is dropped without an event.
    for (uint8_t kind : {3, 255})
        ASSERT_EQ(Net().Deliver(TBenchPacket(15).U8(kind).U32(5).U8(0).Bytes()), 1);
    EXPECT_TRUE(Journal().Take().empty());
    ASSERT_EQ(Net().Deliver(TBenchPacket(15).U8(0).U32(0xFFFFFFFFu).U8(0).Bytes()), 1);
    ASSERT_EQ(Net().Deliver(TBenchPacket(15).U8(1).U32(9).U8(0).Bytes()), 1);
    ASSERT_EQ(Net().Deliver(TBenchPacket(15).U8(2).U32(9).U8(0).Bytes()), 1);
    // The id 0xFFFFFFFF arrives as 4294967295 and not as -1. Cancel passes no id: its 9 does not
    // appear.
    EXPECT_EQ(Journal().Take(), (Lines{"OnDlyAction.New(4294967295, 0, 0)",
                                       "OnDlyAction.Dly(9, 0, 0)", "OnDlyAction.Cancel(0)"}));

    // Clearing the world keeps the own player's body.
    SLMap* map = Maps().LoadMap(1);
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, map);
    SNpc* other = MakeNpc(2, map);
    ASSERT_NE(other, nullptr);
    // The index is saved now because `other` must not be dereferenced once the message has removed
    // the NPC.
    const int32_t otherIndex = other->GetPoolIndex();
    ASSERT_EQ(Net().Deliver(TBenchPacket(14).Bytes()), 1);
    EXPECT_EQ(Npc(otherIndex), nullptr);
    EXPECT_EQ(SGetClientNpc(), body);
}

TEST_F(SPlayerSetTest, SelectTargetStopsGreetsAndRemembersTheNpc)
{
    Start();
    SLMap* map = Maps().LoadMap(1);
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, map);
    SNpc* smith = MakeNpc(2, map, {1000, 3000, 0});
    ASSERT_NE(smith, nullptr);
    // Kept to prove the turn later; the expected angle itself is not checked.
    const int32_t facing = body->GetDirection();
    // An unknown serial does nothing.
    ASSERT_EQ(Net().Deliver(TBenchPacket(20).U32(smith->GetSerial() + 1000).Bytes()), 1);
    EXPECT_TRUE(Journal().Take().empty());

    ASSERT_EQ(Net().Deliver(TBenchPacket(20).U32(smith->GetSerial()).Bytes()), 1);
    const std::string b = std::to_string(body->GetPoolIndex());
    const std::string s = std::to_string(smith->GetPoolIndex());
    // The order counts: the player's body stops first, then the chosen NPC plays its greeting.
    EXPECT_EQ(Journal().Matching("Npc."),
              (Lines{"Npc.StopRun(" + b + ", 1)", "Npc.PlaySpecial(" + s + ", 80, 140)"}));
    // The body turned toward the NPC.
    EXPECT_NE(body->GetDirection(), facing);
    // The target is remembered by serial and the last dialog partner as the NPC itself, so both
    // records are checked.
    EXPECT_EQ(player->GetTargetRef().GetSerial(), smith->GetSerial());
    EXPECT_EQ(player->GetLastDlger(), smith);
}

TEST_F(SPlayerSetTest, WorldGiftsAreReadOnlyAsFarAsTheMessageHoldsThem)
{
    Start();
    SPlayer* player = MakePlayer();
    // Three records announced, two present.
    TBenchPacket message(21);
    // Each record takes 16 + 4 = 20 bytes. Three would need 6 + 60 = 66 bytes, but the message
    // ends at 46, so reading has to stop after the second.
    message.U32(99).U8(3);
    for (int32_t i = 0; i < 2; ++i)
        message.Raw(std::string(16, 'g')).U32(static_cast<uint32_t>(i));
    ASSERT_EQ(Net().Deliver(message.Bytes()), 1);
    EXPECT_EQ(player->GetWorldGiftCnt(), 2);
    EXPECT_EQ(Journal().Take(), Lines{"OnPlayerEvent.OnWorldGiftLs(99)"});
    // Count 0 empties the list and still reports; a message under 6 bytes is ignored.
    ASSERT_EQ(Net().Deliver(TBenchPacket(21).U32(7).U8(0).Bytes()), 1);
    EXPECT_EQ(player->GetWorldGiftCnt(), 0);
    EXPECT_EQ(Journal().Take(), Lines{"OnPlayerEvent.OnWorldGiftLs(7)"});
    // Called directly with an id and a 32-bit value but no count byte, which makes 5 bytes, one
    // short of the minimum. The length is passed separately because the data contains zero bytes.
    player->OnMsgWorldGiftLs(reinterpret_cast<const uint8_t*>("\x15\x01\x00\x00\x00"), 5);
    EXPECT_TRUE(Journal().Take().empty());
}

TEST_F(SPlayerSetTest, TheWalkSurvivesTheDestructionOfItsPlayer)
{
    Start();
    EXPECT_EQ(PlayerSet().BeginInterator(), -1);
    EXPECT_EQ(PlayerSet().NextIterator(), -1);
    MakePlayer();
    EXPECT_EQ(PlayerSet().BeginInterator(), 0);
    // The player is destroyed between the two steps of the walk; the next step must end it with -1
    // and not touch the freed player.
    PlayerSet().Destroy(0);
    EXPECT_EQ(PlayerSet().NextIterator(), -1);
    EXPECT_EQ(SGetClientPlayer(), nullptr);
    EXPECT_EQ(PlayerSet().GetCount(), 0);
    // Other indexes are ignored; the pool slot is free again.
    PlayerSet().Destroy(0);
    PlayerSet().Destroy(5);
    EXPECT_NE(MakePlayer(), nullptr);
}

TEST_F(SPlayerSetTest, DestroyDetachesThePlayerAndItsBody)
{
    Start();
    SLMap* map = Maps().LoadMap(1);
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, map);
    // Saved while the body is alive, because Destroy removes it together with its player.
    const int32_t bodyIndex = body->GetPoolIndex();
    player->SetPoint(3, 4);
    // Drops the lines written during setup, so that the first and last entries below belong to
    // Destroy.
    Journal().Clear();
    PlayerSet().Destroy(0);
    EXPECT_EQ(Npc(bodyIndex), nullptr);
    const Lines lines = Journal().Take();
    ASSERT_FALSE(lines.empty());
    // The script's Unit call opens the sequence and DettachWorld closes it, so whatever is logged
    // for the body's removal falls between the two.
    EXPECT_EQ(lines.front(), "SScriptPlayer:Unit(" + Me() + ")");
    EXPECT_EQ(lines.back(), "SScriptPlayer:DettachWorld(" + Me() + ")");
}

TEST_F(SPlayerSetTest, ExitDestroysThePlayerAndClearsMe)
{
    Start();
    MakePlayer();
    // Gives slot 1 a version of 4, so that the 0 read after the exit shows a reset and not just an
    // untouched slot.
    ASSERT_EQ(Net().Deliver(TBenchPacket(5).U8(1).U16(4).Bytes()), 1);
    Journal().Clear();
    PlayerSet().OnExit();
    EXPECT_EQ(SGetClientPlayer(), nullptr);
    EXPECT_EQ(Script().Text("Me"), "<nil>");
    EXPECT_EQ(PlayerSet().GetSvrTime(), 0u);
    EXPECT_EQ(PlayerSet().GetCurDataVersion(1), 0);
    EXPECT_EQ(Journal().Matching("G_PlayerSet:OnExit"), Lines{"G_PlayerSet:OnExit()"});
}

// The players' module over the NPCs' own representation services and recorded model units (for
// the test's whole life: the maps' combat managers hold units of their own).
class SPlayerSetRepresentTest : public TPlayerFixture
{
protected:
    // The base fixture is built before this member and destroyed after it, so the journal whose
    // address it keeps outlives the units.
    TNpcRepresentUnits m_units{&Journal()};
};

TEST_F(SPlayerSetRepresentTest, ExitLeavesTheSceneCameraFollowingNothing)
{
    // The body's model (figure 1, given by the server's resource state) is followed by the
    // scene camera, as the player control has it follow.
    TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                   {{"1", "hero"}});
    Start();
    TRecordedSceneCamera scene;
    SNpc* body = MakeBody(MakePlayer(), Maps().LoadMap(1));
    ASSERT_NE(body, nullptr);
    body->SetSyncState(3, 1);
    const int32_t model = body->GetRepresent().GetRPID();
    // A valid model is required first: without one, the camera would have nothing to lose at the
    // exit and the test would prove nothing.
    ASSERT_GE(model, 0);
    SGetRepresentCameraServices().Follow(model, 500, 1, 0, "", "");
    ASSERT_EQ(scene.camera.GetTarget(), model);
    // Only the calls made by OnExit should remain, since following the model may have set the
    // focus already.
    scene.graphic.Calls.clear();
    PlayerSet().OnExit();
    // Both ends are checked: the camera object forgets its target, and the graphic side is told so
    // once with -1.
    EXPECT_EQ(scene.camera.GetTarget(), SRepresentCamera::NO_TARGET);
    EXPECT_EQ(scene.graphic.CallsOf("SetViewFocus"), Lines{"SetViewFocus(-1)"});
}

TEST_F(SPlayerSetRepresentTest, StartingTheGameMakesTheBodysModelUnpickable)
{
    TWriteTabTable("./settings/npc/npcfigures.txt", {"npc_figure_id", "npc_figure_res"},
                   {{"1", "hero"}});
    Start();
    SNpc* body = MakeBody(MakePlayer(), Maps().LoadMap(1));
    ASSERT_NE(body, nullptr);
    body->SetSyncState(3, 1);
    // The flag is raised first, so the 0 found at the end must come from message 22 and not from
    // the initial state.
    body->GetRepresent().ResetPickFlag(1);
    Journal().Clear();
    ASSERT_EQ(Net().Deliver(TBenchPacket(22).Bytes()), 1);
    EXPECT_EQ(
        Journal().Matching("Unit.ResetPickFlag"),
        Lines{"Unit.ResetPickFlag(" + std::to_string(body->GetRepresent().GetMainUnit()) + ", 0)"});
    EXPECT_EQ(body->GetRepresent().GetPickFlag(), 0);
}

TEST_F(SPlayerSetTest, FindPlayerByNameNeedsAName)
{
    Start();
    SPlayer* player = MakePlayer("Ayla");
    EXPECT_EQ(PlayerSet().FindPlayerByName("Ayla"), player);
    // The comparison is case-sensitive. An empty or null name finds nobody even though a player
    // exists.
    EXPECT_EQ(PlayerSet().FindPlayerByName("ayla"), nullptr);
    EXPECT_EQ(PlayerSet().FindPlayerByName(""), nullptr);
    EXPECT_EQ(PlayerSet().FindPlayerByName(nullptr), nullptr);
    // The id is already known: a second Create refuses.
    EXPECT_EQ(PlayerSet().Create(ROLE_ID, "Other", nullptr), 0);
}

TEST_F(SPlayerSetTest, TheTickRunsThePlayersThenTheModuleScript)
{
    Start();
    MakePlayer();
    PlayerSet().TimeTrigger1FPS();
    // The player's tick comes before the module's, so the module script sees players that have
    // already been updated.
    EXPECT_EQ(Journal().Take(), (Lines{"SScriptPlayer:TimeTrigger1FPS(" + Me() + ")",
                                       "G_PlayerSet:TimeTrigger1FPS()"}));
}

TEST_F(SPlayerSetTest, BaseAttributesComeFromTheLevelRowOfTheProfession)
{
    std::vector<std::string> columns{"lv_lv", "lv_exp_low", "lv_exp_high"};
    for (const char* name :
         {"lv_lifeuplimit", "lv_exploderesist", "lv_explode", "lv_ministun", "lv_ministunresist",
          "lv_attack", "lv_defense", "lv_magattack", "lv_magdefense", "lv_break", "lv_break_rst"})
        columns.push_back(name);
    // All four professions get the same row, so the result does not depend on which one the NPC
    // has.
    for (int32_t prof = 0; prof < 4; ++prof)
        TWriteTabTable(
            "./settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt", columns,
            {{"1", "10", "0", "100", "6", "5", "11", "12", "1", "3", "2", "4", "9", "10"}});
    Start();
    SLMap* map = Maps().LoadMap(1);
    SNpc* npc = MakeNpc(1, map);
    // The columns do not follow the order of the attribute numbers. For example lv_attack holds 1,
    // lv_defense 3 and lv_magattack 2, so they must land on attributes 1, 3 and 2; two mixed-up
    // columns would fail at once.
    PlayerSet().ApplyPlayerBaseAttr(npc);
    // Each column lands on its attribute: the value names the attribute it belongs to.
    for (int32_t attr : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12})
        EXPECT_EQ(npc->GetCompoundAttr(attr, 0), attr) << attr;
    EXPECT_EQ(npc->GetCompoundAttr(0, 0), 100);
    // Level 2 has no row: nothing changes.
    npc->SetLevel(2);
    // 77 differs from the row's 1, so any write by the second call would show.
    npc->SetCompoundAttr(1, 0, 77);
    PlayerSet().ApplyPlayerBaseAttr(npc);
    EXPECT_EQ(npc->GetCompoundAttr(1, 0), 77);
}
} // namespace

namespace
{
TEST_F(SPlayerSetTest, ClientChgMapEntersTheBodyOnlyForAnOwnPlayer)
{
    Start();
    Net().KnowRequests({"MapLReady"});
    // Without an own player the map is switched and nothing more.
    PlayerSet().ClientChgMap(1, 0, 1500, 2500, 0);
    ASSERT_NE(Net().Modules().GetMapSet().GetClientMap(), nullptr);
    // No "MapLReady" is sent and no NPC call is made: the answer to the server is tied to having a
    // player, the map switch is not.
    EXPECT_TRUE(Net().TakeSent().empty());
    EXPECT_TRUE(Journal().Matching("Npc.").empty());

    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, nullptr);
    // Gives the model a known place, 1000, 2000, so that a step which put it back there would be
    // noticed.
    body->GetRepresent().SetPos({1000, 2000, 0}, 0, 0, 0, -1, -1);
    const SLogicVectorBase stored = body->GetRepresent().GetStoredPos();
    Net().Modules().GetLoginMgr().SetLoginState(SClientLoginMgr::STATE_IN_GAME);
    PlayerSet().ClientChgMap(2, 0, 1600, 2600, 0);
    SLMap* map = Net().Modules().GetMapSet().GetClientMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTemplateID(), 2);
    EXPECT_EQ(body->GetMapIndex(), map->GetIndex());
    EXPECT_EQ(body->GetPosition().y, 2600);
    // From here on the local change behaves as the server's switch does: the request is sent once
    // and the control enters the map.
    EXPECT_EQ(Net().TakeRequests(), Lines{"MapLReady()"});
    EXPECT_EQ(Journal().Matching("Ctr.OnEnterMap"), Lines{"Ctr.OnEnterMap(0, 0)"});
    // The representation follows the body to the new point: putting it back where it stood
    // is a step of message 12 alone.
    EXPECT_NE(body->GetRepresent().GetStoredPos().x, stored.x);
    EXPECT_EQ(body->GetRepresent().GetStoredPos().x, 1600);
    EXPECT_EQ(body->GetRepresent().GetStoredPos().y, 2600);
}
} // namespace

TEST_F(SPlayerSetTest, TheClientMapUnloadedAfterTheModuleWentTellsNoPlayer)
{
    Start();
    SMapSet* maps = SGetMapSet();
    ASSERT_NE(maps, nullptr);
    // Loads map 1 as the client's map, the one UnloadClient takes down at the end.
    maps->ExportReloadClient(1, 0, 0, 0);
    SLMap* map = maps->GetClientMap();
    ASSERT_NE(map, nullptr);
    SPlayer* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    // The own player's body is on the map as well; its removal is the case that would normally
    // concern the player.
    ASSERT_NE(MakeBody(player, map), nullptr);
    ASSERT_NE(MakeNpc(2, map), nullptr);
    // The shutdown: the module stops and the root takes its services back; the maps go later,
    // their NPCs leaving with no player to tell.
    PlayerSet().UnInit();
    SClientServices::UninstallModuleServices(&PlayerSet());
    // This has to hold before the maps go, otherwise the unload below would still find someone to
    // tell and test nothing.
    ASSERT_EQ(SLogicEnv::Get().playerServices, nullptr);
    // The body and the other NPC are still on the map here, so their removal has to cope with a
    // null service pointer.
    maps->UnloadClient();
    EXPECT_EQ(maps->GetClientMap(), nullptr);
}
