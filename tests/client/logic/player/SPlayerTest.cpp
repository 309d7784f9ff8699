/*
 * Runs one SPlayer against a bench: the base fixture supplies maps, NPCs and a recording network,
 * and callbacks and module calls land in a journal of text lines. A test presets state, makes its
 * calls, then compares the journalled lines or sent packets in order, along with the values read
 * back. Taking the journal empties it, so an expectation covers what happened since the last take
 * or clear. A player without a body is an ordinary state here; tests that need a map, a position
 * or a level call MakeBody first.
 */
#include "client/logic/player/SPlayer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "tests/client/logic/actor/TPlayerFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"
#include "tests/client/logic/movie/TRecordedSceneCamera.h"

namespace
{
using Lines = std::vector<std::string>;

// Keeps the fake unit services alive from before the base set-up until after the base teardown,
// and hands each test a loaded map 1 and a player. GoogleTest skips the test body when an ASSERT
// in SetUp fails, so the tests use both pointers unchecked.
class SPlayerTest : public TPlayerFixture
{
protected:
    void SetUp() override
    {
        // Before the NPC pool: every NPC's representation asks for its units at construction.
        m_units.emplace(&Journal());
        TPlayerFixture::SetUp();
        Start();
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
        m_player = MakePlayer();
        ASSERT_NE(m_player, nullptr);
    }

    // Sets attribute `index` without keeping the events.
    void Preset(int32_t index, uint32_t value)
    {
        // This is the normal change path, so it raises its callbacks and journals them; the clear
        // that follows leaves just the lines of the call under test. It also drops lines written
        // before the Preset, so anything still to be checked must be taken first.
        m_player->ChgSyncAttr(index, value);
        Journal().Clear();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base goes first, while the unit services that the NPCs'
        // representations use still exist.
        TPlayerFixture::TearDown();
        m_units.reset();
    }

    // The journal lines of both model units of `npc` shown or hidden (`shown`) over 1250 ms.
    static Lines ShowHideLines(const SNpc* npc, int32_t shown)
    {
        // The main unit comes before the second because a visibility change reaches them in that
        // order and the lists are compared element by element.
        Lines lines;
        for (const int32_t unit :
             {npc->GetRepresent().GetMainUnit(), npc->GetRepresent().GetSecondUnit()})
            lines.push_back("Unit.ShowHide(" + std::to_string(unit) + ", " + std::to_string(shown) +
                            ", 0, 1250)");
        return lines;
    }

    // Optional, so that the object is built and destroyed at chosen points of SetUp and TearDown.
    // A plain member would be built before SetUp and live on after TearDown.
    std::optional<TNpcRepresentUnits> m_units;
    SLMap* m_map = nullptr;
    SPlayer* m_player = nullptr;
};

TEST_F(SPlayerTest, TheChangePathRaisesTheAttributesCallbackThenTheModules)
{
    struct Case
    {
        int32_t index;
        uint32_t value;
        Lines events;
    };
    // Indexes 0 and 23 have no callback of their own, yet the module is still told of the change.
    // Index 13 raises two callbacks, and their order is part of the expectation.
    const std::vector<Case> cases{
        {0, 2, {}},
        {3, 1, {"OnPlayerEvent.OnNewroleFlagChged()"}},
        {5, 30, {"OnPlayerEvent.OnIbChged(30)"}},
        {6, 40, {"OnPlayerEvent.OnBindIbChged(40)"}},
        {8, 1, {"OnPlayerEvent.OnVoucherChged()"}},
        {9, 4000000000u, {"OnPlayerEvent.EnergyChged(4000000000)"}},
        {12, 1, {"OnPlayerEvent.VIPGiftChged()"}},
        {13, 5, {"OnPlayerEvent.OnVipScoreChged(5)", "OnPlayerEvent.VIPChged()"}},
        {23, 9, {}},
    };
    for (const Case& c : cases)
    {
        m_player->ChgSyncAttr(c.index, c.value);
        Lines expected = c.events;
        // The old value is 0 because each index is changed once on a fresh player. The last number
        // is the difference as a signed 32-bit value: 4000000000 becomes 4000000000 - 4294967296 =
        // -294967296, although the callback of index 9 reports the same change unsigned.
        expected.push_back("G_PlayerSet:SyncAttrChged(" + std::to_string(c.index) + ", 0, " +
                           std::to_string(static_cast<int32_t>(c.value)) + ")");
        EXPECT_EQ(Journal().Take(), expected) << c.index;
        EXPECT_EQ(m_player->GetSyncAttr(c.index), c.value);
    }
    // Index 24 and an unchanged value raise nothing; outside 0 .. 23 reads 0.
    m_player->ChgSyncAttr(24, 7);
    m_player->ChgSyncAttr(-1, 7);
    // Index 13 already holds 5 from the table above, so this is the unchanged value.
    m_player->ChgSyncAttr(13, 5);
    EXPECT_TRUE(Journal().Take().empty());
    EXPECT_EQ(m_player->GetSyncAttr(24), 0u);
    // The sum of IB and bound IB left by the cases for indexes 5 and 6: 30 + 40.
    EXPECT_EQ(m_player->GetAvalebleIB(), 70u);
}

TEST_F(SPlayerTest, MoneyAndVoucherStayWithinZeroAndTheLargestSignedValue)
{
    Preset(SPlayer::ATTR_MONEY, 300);
    // The loss is cut to what is there, and the events report the change that took place, -300,
    // not the requested -1000.
    m_player->ModMoney(-1000);
    EXPECT_EQ(m_player->GetMoney(), 0u);
    EXPECT_EQ(Journal().Take(), (Lines{"OnPlayerEvent.OnMoneyChged(-300)",
                                       "G_PlayerSet:SyncAttrChged(7, 300, -300)"}));
    // A gain at the top keeps the top instead of wrapping into a loss.
    Preset(SPlayer::ATTR_MONEY, 2147483647u);
    // The clamped result equals the old value, so the change path sees no change and stays silent.
    m_player->ModMoney(1);
    EXPECT_EQ(m_player->GetMoney(), 2147483647u);
    EXPECT_TRUE(Journal().Take().empty());
    m_player->ModMoney(-47);
    EXPECT_EQ(m_player->GetMoney(), 2147483600u);

    Preset(SPlayer::ATTR_VOUCHER, 2147483000u);
    // 2147483000 + 2000 would be 2147485000, which is above 2147483647 and is held there. The next
    // call takes away exactly that amount and so lands on 0 without any clamping.
    m_player->ModVoucher(2000);
    EXPECT_EQ(m_player->GetVoucher(), 2147483647u);
    m_player->ModVoucher(-2147483647);
    EXPECT_EQ(m_player->GetVoucher(), 0u);
}

TEST_F(SPlayerTest, SpendingItemBillsTakesIBThenBoundIB)
{
    // The total is a separate attribute, not the sum of the other two: it starts at 100 while the
    // player can spend 30 + 40 = 70. That is why a cost of 80 is refused although the total would
    // cover it.
    Preset(SPlayer::ATTR_IB, 30);
    Preset(SPlayer::ATTR_BIND_IB, 40);
    Preset(SPlayer::ATTR_IB_TOTAL, 100);
    // More than both hold: nothing.
    m_player->ClientCostIB(80);
    EXPECT_TRUE(Journal().Take().empty());

    // IB pays its whole 30 and bound IB the remaining 20, while the total drops by the full 50.
    // The events follow in that order, and the total has just the module's line because index 10
    // raises no callback here.
    m_player->ClientCostIB(50);
    EXPECT_EQ(m_player->GetIB(), 0u);
    EXPECT_EQ(m_player->GetBindIB(), 20u);
    EXPECT_EQ(m_player->GetIBTotal(), 50u);
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnPlayerEvent.OnIbChged(-30)", "G_PlayerSet:SyncAttrChged(5, 30, -30)",
                     "OnPlayerEvent.OnBindIbChged(-20)", "G_PlayerSet:SyncAttrChged(6, 40, -20)",
                     "G_PlayerSet:SyncAttrChged(10, 100, -50)"}));

    // Enough IB alone; a cost of 0 changes nothing.
    Preset(SPlayer::ATTR_IB, 30);
    m_player->ClientCostIB(0);
    EXPECT_TRUE(Journal().Take().empty());
    // With 30 IB again the bound 20 is not touched; the total goes on from 50 to 40.
    m_player->ClientCostIB(10);
    EXPECT_EQ(m_player->GetIB(), 20u);
    EXPECT_EQ(m_player->GetBindIB(), 20u);
    EXPECT_EQ(m_player->GetIBTotal(), 40u);
    // Exactly the IB: it becomes 0 and the bound IB stays.
    m_player->ClientCostIB(20);
    EXPECT_EQ(m_player->GetIB(), 0u);
    EXPECT_EQ(m_player->GetBindIB(), 20u);
}

TEST_F(SPlayerTest, ExperienceMessagesReportTheSignedDifference)
{
    // One byte for the packet number and eight for the value make the nine bytes checked below.
    // 8589934592 is 2 to the power of 33, so a reader that took just 32 bits would lose it.
    const std::string raiseText = TBenchPacket(7).I64(8589934592LL + 10).Bytes();
    const std::vector<uint8_t> raise(raiseText.begin(), raiseText.end());
    ASSERT_EQ(raise.size(), 9u);
    m_player->OnMsgExp(raise.data(), 9);
    EXPECT_EQ(m_player->GetExp(), 8589934602LL);
    const std::string dropText = TBenchPacket(7).I64(8589934592LL + 4).Bytes();
    const std::vector<uint8_t> drop(dropText.begin(), dropText.end());
    m_player->OnMsgExp(drop.data(), 9);
    // The callback gets the low 32 bits of the difference. The first message raises the experience
    // from 0 to 8589934602, which is 2 * 4294967296 + 10 and so reports 10; the second goes from
    // there to 8589934596 and reports -6.
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnPlayerEvent.ExpChged(10)", "OnPlayerEvent.ExpChged(-6)"}));
    // SetExp takes the low part unsigned.
    m_player->SetExp(1, 0xFFFFFFFFu);
    // 1 * 4294967296 + 4294967295. A low part read as signed would add -1 and give 4294967295
    // instead.
    EXPECT_EQ(m_player->GetExp(), 8589934591LL);
}

TEST_F(SPlayerTest, RequestsAreSentAsTheServerExpectsThem)
{
    Net().KnowRequests({"ReqSetNewroleFlag", "ReqChgBcE", "ReqWGift", "AcptWGift", "ReqTrans",
                        "ChgCnl", "LInst", "ReqTrapto", "ReqInstGTurn", "ReqInsGift", "AcptGift",
                        "ReqBttleWith", "ReqLvUp"});
    // The body stands in map 1, which is what makes ReqTrans(1) below a request for the current
    // map.
    MakeBody(m_player, m_map);
    std::vector<std::string> texts;
    // Each call's packets; a queued request is acknowledged so that the next can go out.
    auto sent = [&](auto call)
    {
        // The packets are taken right after the call, so the collected texts keep the order of the
        // calls, and a call that sends nothing adds no text. Queued requests get the prefix "q ",
        // which makes the way of sending part of the comparison.
        call();
        for (const TBenchRequest& request : Net().TakeSent())
        {
            std::string text = std::string(request.queued ? "q " : "") + request.name + "(";
            for (size_t i = 0; i < request.args.size(); ++i)
                text += (i ? ", " : "") + request.args[i];
            texts.push_back(text + ")");
            if (request.queued)
                Net().Comm().OnRequestAck(request.sequence, 0);
        }
    };
    // The flag is set locally at the time of the request, without waiting for an answer; the
    // repeated call finds it and sends nothing.
    sent([&] { m_player->ReqChgNewroleFlag(0x4); });
    sent([&] { m_player->ReqChgNewroleFlag(0x4); });   // already set: nothing
    sent([&] { m_player->ReqChgBroadcastEnable(0); }); // as attribute 14: nothing
    sent([&] { m_player->ReqChgBroadcastEnable(1); });
    sent([&] { m_player->ReqWorldGiftLs(3); });
    sent([&] { m_player->AcptGainWorldGift(-2); });
    sent([&] { m_player->ReqTrans(1); }); // the current map: nothing
    sent([&] { m_player->ReqTrans(2, 5); });
    sent([&] { m_player->ChgMapChnl(4); });
    // Leaving the instance and leaving the current map send the same request, but the second one
    // goes through the queue, so the expected texts differ in the prefix alone.
    sent([&] { m_player->ReqLeaveInstance(); });
    sent([&] { m_player->ReqLeaveCurMap(); });
    sent([&] { EXPECT_EQ(m_player->TrapTo(1, 2), 1); });
    sent([&] { m_player->ReqBeginInstGift(); });
    sent([&] { m_player->ReqInstGift(); });
    sent([&] { m_player->AcceptInstGift(); });
    sent([&] { m_player->ReqBattleWith("Bo"); });
    sent([&] { m_player->ReqLevelUp(); }); // no level table: nothing
    // Seventeen calls give thirteen packets: the repeated flag, the unchanged broadcast setting,
    // the current map and the level-up send none.
    EXPECT_EQ(texts, (Lines{"q ReqSetNewroleFlag(4, 0)", "ReqChgBcE(1)", "ReqWGift(3)",
                            "AcptWGift(-2)", "q ReqTrans(2, 5)", "ChgCnl(4)", "LInst()",
                            "q LInst()", "ReqTrapto(1, 2, 0, 1, 0)", "ReqInstGTurn()",
                            "ReqInsGift()", "AcptGift()", "ReqBttleWith(\"Bo\")"}));
    EXPECT_EQ(m_player->ChkNewroleFlags(0x4), 1);
    // The request for broadcast 1 was sent, yet the attribute still reads 0: unlike the new-role
    // flag, it is not changed by asking.
    EXPECT_EQ(m_player->GetSyncAttr(SPlayer::ATTR_BROADCAST), 0u);
}

TEST_F(SPlayerTest, TheSystemCheckSendsTheDeviceTextsCutToTheirFields)
{
    SSetDeviceDescText(std::string(300, 'd').c_str());
    SSetDeviceTokenText("tok");
    m_player->OnChkSys();
    // The texts are set through free functions and not on the player, so they are set to null
    // right after the send, before an ASSERT below can leave the test.
    SSetDeviceDescText(nullptr);
    SSetDeviceTokenText(nullptr);
    const std::vector<TBenchRequest> sent = Net().TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const std::string& bytes = sent[0].bytes;
    // One byte of packet number and two fields of 256 bytes. The 300 characters are cut to 255 so
    // that byte 256 can hold the terminator; the second field starts at 257 and is filled up with
    // zeros after "tok".
    ASSERT_EQ(bytes.size(), 513u);
    EXPECT_EQ(bytes[0], 19);
    EXPECT_EQ(bytes.substr(1, 255), std::string(255, 'd'));
    EXPECT_EQ(bytes[256], '\0');
    // The explicit length keeps the terminator in the expected string; without it the string would
    // end after "tok" and could not equal four bytes.
    EXPECT_EQ(bytes.substr(257, 4), std::string("tok\0", 4));
    EXPECT_EQ(bytes.substr(261), std::string(252, '\0'));
}

TEST_F(SPlayerTest, MovesRaiseTheStepEventsAwayFromTheRegisteredPosition)
{
    SNpc* body = MakeBody(m_player, m_map, {1000, 1000, 0});
    // No position is registered and the step flag is not set yet, so this move raises no player
    // event.
    body->MoveToPos({1100, 1000, 0});
    EXPECT_TRUE(Journal().Matching("OnPlayerEvent").empty());
    m_player->RegUIPos();
    EXPECT_EQ(m_player->GetUIPos().x, 1100);
    // Set after the first move, so that the events below come from the later moves alone.
    Preset(SPlayer::ATTR_FLAGS, SPlayer::FLAG_STEP_EVENTS);
    // 512 units exactly are not beyond it; 600 are, once.
    body->MoveToPos({1612, 1000, 0});
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"), Lines{"OnPlayerEvent.Step()"});
    Journal().Clear();
    // 1700 is 600 away from the registered 1100, so Moved follows Step. That also clears the
    // registered position to -1, which is why the move to 1800 raises Step alone.
    body->MoveToPos({1700, 1000, 0});
    body->MoveToPos({1800, 1000, 0});
    EXPECT_EQ(Journal().Matching("OnPlayerEvent"),
              (Lines{"OnPlayerEvent.Step()", "OnPlayerEvent.Moved()", "OnPlayerEvent.Step()"}));
    EXPECT_EQ(m_player->GetUIPos().x, -1);
}

TEST_F(SPlayerTest, DeathMapEntryAndTickReachTheirModules)
{
    {
        // The scene camera turns to its death effect.
        TRecordedSceneCamera scene;
        m_player->OnDeath();
        EXPECT_EQ(Journal().Take(), (Lines{"Ctr.StopAutoAct()", "OnPlayerEvent.Death()"}));
        EXPECT_EQ(scene.graphic.CallsOf("SetPostEffect"), Lines{"SetPostEffect(1)"});
    }
    // Without a body only the map module hears of the entry.
    m_player->OnChgMapDone();
    EXPECT_EQ(Journal().Take(), Lines{"G_MapSet:OnChgMapDone()"});
    MakeBody(m_player, m_map);
    m_player->OnChgMapDone();
    EXPECT_EQ(Journal().Take(),
              (Lines{"OnPlayerEvent.LifeChged()", "OnPlayerEvent.ManaChged()",
                     "OnPlayerEvent.SelfAttrChged()", "G_MapSet:OnChgMapDone()"}));
    // The id is above the largest signed 32-bit value, so a signed id would show up as a negative
    // number in the event. An id that was not set reads 0.
    m_player->SetPoint(4000000000u, 3);
    EXPECT_EQ(m_player->GetPointVal(4000000000u), 3u);
    EXPECT_EQ(m_player->GetPointVal(1), 0u);
    EXPECT_EQ(Journal().Take(), Lines{"OnPlayerEvent.OnPointChged(4000000000, 3)"});
}

TEST_F(SPlayerTest, ADialogueNeedsTheBodyWithinTheNpcsRadius)
{
    Net().KnowRequests({"Dialg"});
    SNpc* smith = MakeNpc(2, m_map, {1000, 2200, 0});
    m_player->ReqDialog(smith->GetPoolIndex()); // no body
    EXPECT_TRUE(Net().TakeSent().empty());
    SNpc* body = MakeBody(m_player, m_map, {1000, 2000, 0});
    // Kept before the request, because a successful one turns the body toward its partner.
    const int32_t facing = body->GetDirection();
    // The smith is 200 units away, inside its radius, while the NPC made further down is 4000 away
    // and is refused. The caller passes a pool index, but the packet carries the NPC's serial.
    m_player->ReqDialog(smith->GetPoolIndex());
    EXPECT_EQ(Net().TakeRequests(), Lines{"Dialg(" + std::to_string(smith->GetSerial()) + ")"});
    // The body turned toward the NPC first.
    EXPECT_NE(body->GetDirection(), facing);
    SNpc* far = MakeNpc(2, m_map, {5000, 2000, 0});
    m_player->ReqDialog(far->GetPoolIndex());
    m_player->ReqDialog(499);
    EXPECT_TRUE(Net().TakeSent().empty());
}

TEST_F(SPlayerTest, TheLastDialoguePartnerMustStandInTheBodysMap)
{
    SNpc* smith = MakeNpc(2, m_map);
    m_player->SetTargetNpc(smith);
    EXPECT_EQ(m_player->GetLastDlger(), nullptr); // no body
    MakeBody(m_player, m_map);
    // The partner set before the body existed is still remembered: a missing body hides it without
    // dropping it.
    EXPECT_EQ(m_player->GetLastDlger(), smith);
    SLMap* other = Maps().LoadMap(2);
    SNpc* stranger = MakeNpc(2, other);
    m_player->SetTargetNpc(stranger);
    // The partner stands in map 2 and the body in map 1. Here the reference itself is empty
    // afterwards, unlike in the case without a body.
    EXPECT_EQ(m_player->GetLastDlger(), nullptr);
    EXPECT_EQ(m_player->GetTargetRef().GetPoolIndex(), -1);
}

TEST_F(SPlayerTest, TheGodViewerFollowsItsTargetInsideTheBodysMap)
{
    SPlayerGodViewer* viewer = m_player->GetGodViewer();
    viewer->Focus(1234); // no body: nothing
    EXPECT_EQ(viewer->IsViewing(), 0u);
    SNpc* body = MakeBody(m_player, m_map, {1000, 2000, 0});
    SNpc* target = MakeNpc(2, m_map, {3000, 4000, 0});
    // Focus stores the serial and hides the body at once; the pool index stays -1 until the tick
    // once a second looks the target up.
    viewer->Focus(target->GetSerial());
    EXPECT_EQ(viewer->IsViewing(), 1u);
    EXPECT_EQ(viewer->GetTargetIndex(), -1);
    // The body's model is hidden by its vote 0.
    EXPECT_EQ(Journal().Matching("Unit.ShowHide"), ShowHideLines(body, 0));
    EXPECT_EQ(body->GetRepresent().GetVote(0), 0);
    Journal().Clear();
    TRecordedSceneCamera scene;
    // The tick finds the target, takes the body from (1000, 2000) to the target's position and
    // points the camera at its model.
    m_player->TimeTrigger1FPS();
    EXPECT_EQ(viewer->GetTargetIndex(), target->GetPoolIndex());
    // The scene camera follows the target's model.
    ASSERT_GT(target->GetRepresent().GetRPID(), 100);
    EXPECT_EQ(scene.camera.GetTarget(), target->GetRepresent().GetRPID());
    EXPECT_EQ(body->GetPosition().x, 3000);
    EXPECT_EQ(body->GetPosition().y, 4000);
    Journal().Clear();

    // A target in another map is looked up again each second and the body stays.
    SLMap* other = Maps().LoadMap(2);
    SNpc* away = MakeNpc(2, other);
    // Focus moves to another target without a StopView in between. Its serial is not found in the
    // body's map, so the index stays -1 over both ticks.
    viewer->Focus(away->GetSerial());
    m_player->TimeTrigger1FPS();
    m_player->TimeTrigger1FPS();
    EXPECT_EQ(body->GetPosition().x, 3000);
    EXPECT_EQ(viewer->GetTargetIndex(), -1);

    viewer->StopView();
    EXPECT_EQ(viewer->IsViewing(), 0u);
    EXPECT_EQ(viewer->GetTargetSerial(), 0u);
    // ... and shown again: the vote is taken back.
    const Lines shown = Journal().Matching("Unit.ShowHide");
    // Needed before the iterator arithmetic below. Just the last two lines are compared, since the
    // second Focus may have journalled its own.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(Lines(shown.end() - 2, shown.end()), ShowHideLines(body, 1));
    EXPECT_EQ(body->GetRepresent().GetVote(0), 1);
}

TEST_F(SPlayerTest, TheBodyAnswersForLevelProfessionTeamAndColour)
{
    // Without a body the questions are answered with null or 0 instead of failing.
    EXPECT_EQ(m_player->GetNpc(), nullptr);
    EXPECT_EQ(m_player->GetLevel(), 0);
    EXPECT_EQ(m_player->GetTeamId(), 0u);
    EXPECT_EQ(m_player->GetMap(), nullptr);
    EXPECT_EQ(m_player->CanUserLeave(), 0);
    SNpc* body = MakeBody(m_player, m_map);
    body->SetLevel(7);
    // Sync state 0 of the body is where the player's team id comes from; 42, being non-zero, also
    // makes IsInTeam true.
    body->SetSyncState(0, 42);
    EXPECT_EQ(m_player->GetLevel(), 7);
    EXPECT_EQ(m_player->GetTeamId(), 42u);
    EXPECT_EQ(m_player->IsInTeam(), 1);
    EXPECT_EQ(m_player->GetMap(), m_map);
    EXPECT_EQ(m_player->CanUserLeave(), 1);
    EXPECT_EQ(m_player->IsDefReviveChoice(), 1);
    EXPECT_EQ(m_player->GetEnergyPLimit(), 2147483647);
    IPlayerServices& players = SGetPlayerServices();
    // The services address players by index. The one player is index 0, and index 1 has no player,
    // so its profession reads -1, distinct from the valid profession 0.
    EXPECT_EQ(players.GetClientPlayer(), 0);
    EXPECT_EQ(players.GetNpc(0), body->GetPoolIndex());
    EXPECT_EQ(players.GetLevel(0), 7);
    EXPECT_EQ(players.GetProf(0), 0);
    EXPECT_EQ(players.GetProf(1), -1);
    EXPECT_STREQ(players.GetName(0), "Ayla");
    EXPECT_EQ(players.GetPoolIndex(m_player), 0);
    EXPECT_EQ(SGetClientNpc(), body);
}
} // namespace
