/*
 * Sends hand-built server messages to the NPC set and checks what they leave behind: the NPCs and
 * their fields, the script and model calls noted in the journal, and the log lines for messages
 * that are too short. The builders cover the login, player and spawn messages, while the tests
 * write the smaller ones in place. Many tests depend on the difference between a body that merely
 * sits in its reserved pool slot and one registered in the active set. The last test goes through
 * the network dispatcher instead of sending directly.
 */
#include "client/logic/npc/SNpcSet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/INpcSetMsgs.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/player/SNpcSetMsgs.h"
#include "client/logic/player/SPlayer.h"
#include "tests/client/logic/actor/TNpcMsgFixture.h"
#include "tools/TFakeGameServer.h"

namespace
{
using Lines = std::vector<std::string>;

// The builders return the packet rather than its bytes, so a test can measure it, or cut it short
// to reach the size checks.
class SNpcSetMsgsTest : public TNpcMsgFixture
{
protected:
    static constexpr uint32_t LOGIN_SERIAL = 70001;
    static constexpr uint32_t OTHER_SERIAL = 70002;

    // Message 23 for `serial`: template 1, `level`, life 300, eight compound bases, the texts.
    static TBenchPacket LoginDone(uint32_t serial, uint32_t level = 5,
                                  const std::string& texts = std::string("Ayla\0Tag\0", 9))
    {
        // The part before the texts takes 1 + 4 + 2 + 1 + 2 + 9 * 4 = 46 bytes, counting the id
        // byte; the short-message test cuts it to 45.
        TBenchPacket packet(23);
        packet.U32(serial).U16(1).U8(level).U16(300);
        for (int32_t i = 0; i < 9; ++i)
            packet.I32(100 + i);
        // The default texts are built with an explicit length of 9, because a string made from the
        // literal alone would end at the first zero byte and lose the second text.
        return packet.Raw(texts);
    }

    // Message 24 for `serial` at (x, y, z) of template `templateId`, with the spawn word, the
    // figure, a 35-byte name field and the tagged values after it.
    static TBenchPacket PlayerAdded(uint32_t serial, uint32_t templateId, uint32_t spawnWord,
                                    const std::string& name = "Bram",
                                    const std::string& values = "")
    {
        // Without tagged values the message is 72 bytes long, the six of the packed position
        // included. The 9 after the 120 is the level the tests expect, and the 7 before the name
        // is the figure that shows up in Npc.ChgFigure.
        return TBenchPacket(24)
            .U32(serial)
            .Pos6(1200, 2200, templateId)
            .U16(30)
            .U8(120)
            .U8(9)
            .U16(0x4000)
            .U8(1)
            .U32(0)
            .I32(0)
            .I32(0)
            .I32(0)
            .U16(spawnWord)
            .U8(7)
            .Text(name, 35)
            .Raw(values);
    }

    // Message 25 for `serial` at spawn row `row` (0-based).
    static TBenchPacket Spawn(uint32_t serial, uint32_t row)
    {
        // 1 + 4 + 6 + 2 + 1 = 14 bytes. No level is sent: the NPC gets it from the spawn row.
        return TBenchPacket(25).U32(serial).Pos6(1300, 2300, row).U16(40).U8(0x35);
    }

    std::string Log() const { return m_log.GetString(); }
};

TEST_F(SNpcSetMsgsTest, TheTableHoldsAHandlerForEveryHandledIdOnly)
{
    // Ids inside the handled range whose table entry is empty. Giving one of them a handler means
    // taking it out of this list, or the loop below fails.
    const std::vector<int32_t> empty{32, 33, 34, 49, 50, 52, 58, 65};
    for (int32_t id = 0; id < 256; ++id)
    {
        const bool handled = id >= SNpcSet::MSG_FIRST && id <= SNpcSet::MSG_LAST &&
                             std::find(empty.begin(), empty.end(), id) == empty.end();
        EXPECT_EQ(Set().HasMsgHandler(id) != 0, handled) << "id " << id;
    }
    // An empty entry accepts its message and ignores it.
    MakeMonster();
    // Each message names a live monster and carries 40 further bytes, so the silence cannot come
    // from an unknown serial or a short message.
    for (int32_t id : empty)
        Send(TBenchPacket(static_cast<uint8_t>(id)).U32(MONSTER_SERIAL).Raw(std::string(40, '\1')));
    EXPECT_EQ(Journal().Take(), Lines{});
}

TEST_F(SNpcSetMsgsTest, MessagesReachTheInstalledHandlingAndNothingWithoutIt)
{
    ASSERT_EQ(SGetNpcSetMsgs(), &SNpcSetMsgs::Get());
    SPlayer* player = MakePlayer();
    // The index the player has before any login, compared below to show that a dropped message
    // binds no body.
    const int32_t unbound = player->GetNpcIndex();
    SLogicEnv& env = SLogicEnv::Get();
    INpcSetMsgs* installed = env.npcSetMsgs;
    // With no handling installed the whole table reads as empty. Use only EXPECT until the pointer
    // is put back: a failing ASSERT returns from the test and would skip the restore.
    env.npcSetMsgs = nullptr;
    const std::string logged = Log();
    Send(LoginDone(LOGIN_SERIAL));
    for (int32_t id = 0; id < 256; ++id)
        EXPECT_EQ(Set().HasMsgHandler(id), 0) << "id " << id;
    EXPECT_EQ(Set().FindNpcByID(LOGIN_SERIAL), nullptr);
    EXPECT_EQ(player->GetNpcIndex(), unbound);
    EXPECT_EQ(Journal().Take(), Lines{});
    // The message is dropped silently, without even a log line.
    EXPECT_EQ(Log(), logged);

    env.npcSetMsgs = installed;
    // The same message now takes effect, so the earlier silence was due to the missing handling
    // and not to the message.
    Send(LoginDone(LOGIN_SERIAL));
    SNpc* body = Set().FindNpcByID(LOGIN_SERIAL);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(player->GetNpcIndex(), body->GetPoolIndex());
}

TEST_F(SNpcSetMsgsTest, LoginDoneMakesTheBodyInTheReservedSlotThenRaisesTheLoginEvents)
{
    SPlayer* player = MakePlayer();
    Send(LoginDone(LOGIN_SERIAL, 12));
    const int32_t index = Pool().GetClientNpcIndex();
    SNpc* body = Npc(index);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetSerial(), LOGIN_SERIAL);
    EXPECT_EQ(body->GetTemplateId(), 1);
    EXPECT_EQ(body->GetLevel(), 12u);
    EXPECT_EQ(body->GetPlayerIndex(), 0);
    EXPECT_EQ(body->GetPlayerRoleId(), ROLE_ID);
    EXPECT_EQ(player->GetNpcIndex(), index);
    EXPECT_EQ(Set().FindPlayerNpc(ROLE_ID), body);
    // This lookup also finds a body that only sits in its slot, whereas FindIndexBySerial knows
    // registered NPCs only.
    EXPECT_EQ(Set().FindNpcByID(LOGIN_SERIAL), body);
    // The map switch registers the body later.
    EXPECT_EQ(Set().FindIndexBySerial(LOGIN_SERIAL), -1);
    // The G_NpcSet filter matches nothing here: making the own body raises no CreateScriptNpc,
    // unlike messages 24 and 25.
    EXPECT_EQ(Take({"OnLoginEvent", "MainUI", "G_NpcSet"}),
              (Lines{"OnLoginEvent.LoginDone()", "MainUI.Hide()"}));
}

TEST_F(SNpcSetMsgsTest, LoginDoneForARegisteredSerialOnlySetsTheLevel)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    ASSERT_NE(body, nullptr);
    const uint32_t serial = body->GetSerial();
    // The serial is the one the body already has, so there is nothing to make or re-key, and the
    // login events stay out as well.
    Send(LoginDone(serial, 33));
    EXPECT_EQ(body->GetLevel(), 33u);
    EXPECT_EQ(Set().FindIndexBySerial(serial), body->GetPoolIndex());
    EXPECT_EQ(Take({"OnLoginEvent", "MainUI", "G_NpcSet"}), Lines{});
}

TEST_F(SNpcSetMsgsTest, LoginDoneReKeysTheBodyUnderTheNewSerialWithoutDestroyingIt)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    ASSERT_NE(body, nullptr);
    const uint32_t oldSerial = body->GetSerial();
    const int32_t index = body->GetPoolIndex();
    Send(LoginDone(LOGIN_SERIAL));
    // Same slot and same object: pointers and pool indexes held elsewhere stay valid across the
    // change of serial. Only the serial lookup moves, from the old key to the new one, and the
    // body stays on its map.
    EXPECT_EQ(Npc(index), body);
    EXPECT_EQ(body->GetSerial(), LOGIN_SERIAL);
    EXPECT_EQ(Set().FindIndexBySerial(oldSerial), -1);
    EXPECT_EQ(Set().FindIndexBySerial(LOGIN_SERIAL), index);
    EXPECT_EQ(body->GetMap(), m_map);
    EXPECT_EQ(Take({"OnLoginEvent", "MainUI", "G_NpcSet"}), Lines{});
}

TEST_F(SNpcSetMsgsTest, LoginDoneReKeysABodyOutsideAnyMapWithoutRegisteringIt)
{
    SPlayer* player = MakePlayer();
    // Without a map the body occupies its slot but is not in the active set.
    SNpc* body = MakeBody(player, nullptr);
    ASSERT_NE(body, nullptr);
    const uint32_t oldSerial = body->GetSerial();
    // Serial 0 would leave the body in its slot yet invalid: it keeps its serial.
    Send(LoginDone(0));
    EXPECT_EQ(body->GetSerial(), oldSerial);
    EXPECT_EQ(Npc(body->GetPoolIndex()), body);
    Send(LoginDone(LOGIN_SERIAL));
    EXPECT_EQ(body->GetSerial(), LOGIN_SERIAL);
    // The new serial must not register the body as a side effect, since entering a map is what
    // does that, as the AddScriptNpc call below shows.
    EXPECT_EQ(Set().GetActiveCount(), 0);
    // The map switch can still enter and register it.
    EXPECT_EQ(Set().AddScriptNpc(body->GetPoolIndex(), m_map->GetIndex(), {1000, 2000, 0}), 1);
    EXPECT_EQ(Set().FindIndexBySerial(LOGIN_SERIAL), body->GetPoolIndex());
    EXPECT_EQ(Take({"OnLoginEvent", "MainUI"}), Lines{});
}

TEST_F(SNpcSetMsgsTest, LoginDoneWithoutThePlayerOrShortIsIgnored)
{
    // No player exists yet, so the login has no one to give a body to and the reserved slot stays
    // empty.
    Send(LoginDone(LOGIN_SERIAL));
    EXPECT_EQ(Npc(Pool().GetClientNpcIndex()), nullptr);
    MakePlayer();
    // 45 bytes: the last compound base would be read past the end.
    Send(TBenchPacket().Raw(LoginDone(LOGIN_SERIAL, 5, "").Bytes().substr(0, 45)));
    EXPECT_EQ(Npc(Pool().GetClientNpcIndex()), nullptr);
    EXPECT_EQ(Journal().Take(), Lines{});
    EXPECT_NE(Log().find("SNpcSet: message 23 of 45 bytes is too short"), std::string::npos);
}

TEST_F(SNpcSetMsgsTest, PlayerAddedCreatesTheNpcThenSyncsNamesFiguresAndRaisesTheEventLast)
{
    // Spawn bits 0x3FF (none), bit 11: the arrival effect of a player.
    Send(PlayerAdded(OTHER_SERIAL, 1, 0x3FF | 0x800));
    SNpc* npc = Set().FindNpcByID(OTHER_SERIAL);
    ASSERT_NE(npc, nullptr);
    const std::string self = NpcText(npc);
    const std::string index = std::to_string(npc->GetPoolIndex());
    EXPECT_EQ(npc->GetTemplateId(), 1);
    EXPECT_EQ(npc->GetLevel(), 9u);
    EXPECT_EQ(npc->GetMap(), m_map);
    EXPECT_EQ(npc->GetPosition().x, 1200);
    EXPECT_EQ(npc->GetPosition().y, 2200);
    EXPECT_STREQ(npc->GetName(), "Bram");
    // With all ten low bits set the spawn word names no row, so there is no group to take a name
    // from.
    EXPECT_EQ(npc->GetSpawnGroupName(), "");
    // The arrival effect plays once on the model.
    EXPECT_EQ(Take({"G_NpcSet:CreateScriptNpc", "Npc.ChgFigure", "NpcAI.OnRevive",
                    "Unit.PlayAttachedEF", "OnMapEvent"}),
              (Lines{"G_NpcSet:CreateScriptNpc(" + self + ")", "Npc.ChgFigure(" + index + ", 0, 7)",
                     "NpcAI.OnRevive(" + index + ")",
                     UnitCall(npc, "PlayAttachedEF") +
                         "1, \"e20\", 1, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
                     "OnMapEvent.OnPlayerAdded(" + self + ")"}));
}

TEST_F(SNpcSetMsgsTest, PlayerAddedReplacesTheNpcOfItsSerialAndPlaysTheEffectOnlyForPlayers)
{
    // The new message reuses this monster's serial. The text of the old NPC is taken first because
    // the object is gone once the message has been handled.
    SNpc* old = MakeMonster();
    const std::string oldText = NpcText(old);
    // A monster template with bit 11: no arrival effect.
    Send(PlayerAdded(MONSTER_SERIAL, 3, 0x800));
    SNpc* npc = Set().FindNpcByID(MONSTER_SERIAL);
    ASSERT_NE(npc, nullptr);
    // The lines come back in the order they happened, not in the order of the filter: the old NPC
    // is destroyed before the new one is created, so the two never share the serial.
    EXPECT_EQ(
        Take({"G_NpcSet:CreateScriptNpc", "G_NpcSet:DestroyScriptNpc", "Unit.PlayAttachedEF"}),
        (Lines{"G_NpcSet:DestroyScriptNpc(" + oldText + ")",
               "G_NpcSet:CreateScriptNpc(" + NpcText(npc) + ")"}));
    EXPECT_EQ(Set().GetActiveCount(), 1);
}

TEST_F(SNpcSetMsgsTest, PlayerAddedReadsItsNameOnlyWithinTheNameField)
{
    // 35 name bytes without a terminator, the message ending right after them.
    const TBenchPacket packet = PlayerAdded(OTHER_SERIAL, 1, 0x3FF, std::string(35, 'n'));
    ASSERT_EQ(packet.Size(), 72u);
    // A read up to the next zero byte would run past the end of the message here. The name is
    // instead bounded by its field and cut to NAME_SIZE - 1 characters, which leaves room for the
    // terminator.
    Send(packet);
    SNpc* npc = Set().FindNpcByID(OTHER_SERIAL);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(std::string(npc->GetName()), std::string(SNpc::NAME_SIZE - 1, 'n'));
}

TEST_F(SNpcSetMsgsTest, PlayerAddedWithoutAClientMapOrShortMakesNothing)
{
    // One byte less than the 72 that the fixed part needs.
    Send(TBenchPacket().Raw(PlayerAdded(OTHER_SERIAL, 1, 0x3FF).Bytes().substr(0, 71)));
    EXPECT_EQ(Set().FindNpcByID(OTHER_SERIAL), nullptr);
    EXPECT_NE(Log().find("SNpcSet: message 24 of 71 bytes is too short"), std::string::npos);
    MakeMonster();
    SGetMapSet()->UnloadClient();
    // Cleared after the unload, so the check below covers only what the message itself causes.
    Journal().Clear();
    // The old NPC of the serial goes even so.
    Send(PlayerAdded(MONSTER_SERIAL, 3, 0x3FF));
    EXPECT_EQ(Set().FindNpcByID(MONSTER_SERIAL), nullptr);
    EXPECT_EQ(Take({"G_NpcSet"}), Lines{});
}

TEST_F(SNpcSetMsgsTest, NpcSpawnTakesTemplateAndLevelFromTheSpawnRowAfterTheOneNamed)
{
    // The message counts rows from 0 and the table from 1: row 0 here gives template 3 at level 7,
    // and row 1 below gives template 2 at level 4.
    Send(Spawn(OTHER_SERIAL, 0));
    SNpc* npc = Set().FindNpcByID(OTHER_SERIAL);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetTemplateId(), 3);
    EXPECT_EQ(npc->GetLevel(), 7u);
    EXPECT_EQ(npc->GetPosition().x, 1300);
    EXPECT_EQ(npc->GetPosition().y, 2300);
    const std::string index = std::to_string(npc->GetPoolIndex());
    EXPECT_EQ(
        Take({"G_NpcSet:CreateScriptNpc", "NpcAI.OnRevive"}),
        (Lines{"G_NpcSet:CreateScriptNpc(" + NpcText(npc) + ")", "NpcAI.OnRevive(" + index + ")"}));
    // Row 2 replaces the NPC of the serial with the dialogue NPC at level 4.
    Send(Spawn(OTHER_SERIAL, 1));
    npc = Set().FindNpcByID(OTHER_SERIAL);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetTemplateId(), 2);
    EXPECT_EQ(npc->GetLevel(), 4u);
    EXPECT_EQ(Set().GetActiveCount(), 1);
}

TEST_F(SNpcSetMsgsTest, NpcSpawnOfAMissingRowOrShortMakesNothing)
{
    // 0x3FF is 1023, a row the spawn table does not have.
    Send(Spawn(OTHER_SERIAL, 0x3FF));
    EXPECT_EQ(Set().FindNpcByID(OTHER_SERIAL), nullptr);
    // The full message has 14 bytes, so 13 cut off its last field.
    Send(TBenchPacket().Raw(Spawn(OTHER_SERIAL, 0).Bytes().substr(0, 13)));
    EXPECT_EQ(Set().FindNpcByID(OTHER_SERIAL), nullptr);
    EXPECT_EQ(Set().GetActiveCount(), 0);
    EXPECT_NE(Log().find("SNpcSet: message 25 of 13 bytes is too short"), std::string::npos);
}

TEST_F(SNpcSetMsgsTest, PlayerLeftRaisesTheEventPlaysTheEffectTellsTheTeamAndDestroys)
{
    // The own player's team is its body's state 0.
    SPlayer* player = MakePlayer();
    ASSERT_NE(MakeBody(player, m_map), nullptr);
    SGetPlayerServices().SetTeamId(player->GetIndex(), 44);
    Send(PlayerAdded(OTHER_SERIAL, 1, 0x3FF));
    SNpc* npc = Set().FindNpcByID(OTHER_SERIAL);
    ASSERT_NE(npc, nullptr);
    // The leaving NPC now has the same team, 44, as the own player, which is why the team module
    // is told below.
    npc->SetSyncState(0, 44);
    // Everything that describes the NPC is gathered before the message, because the pointer must
    // not be used after the NPC is destroyed.
    const std::string self = NpcText(npc);
    const std::string index = std::to_string(npc->GetPoolIndex());
    const std::string played = UnitCall(npc, "PlayAttachedEF");
    Journal().Clear();
    // The last byte is 1 and the leave effect plays; the test of the own body sends 0 and expects
    // none.
    Send(TBenchPacket(26).U32(OTHER_SERIAL).U8(1));
    EXPECT_EQ(Set().FindNpcByID(OTHER_SERIAL), nullptr);
    // The leave effect plays once on the model before the NPC goes.
    EXPECT_EQ(
        Take({"OnMapEvent.OnPlayerLeft", "Unit.PlayAttachedEF", "Team",
              "G_NpcSet:DestroyScriptNpc"}),
        (Lines{"OnMapEvent.OnPlayerLeft(" + self + ")",
               played + "1, \"e21\", 1, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)",
               "Team.NtyMembLeave(" + index + ")", "G_NpcSet:DestroyScriptNpc(" + self + ")"}));
}

TEST_F(SNpcSetMsgsTest, PlayerLeftOfTheOwnBodyDestroysItWithoutTellingTheTeam)
{
    SPlayer* player = MakePlayer();
    SNpc* body = MakeBody(player, m_map);
    ASSERT_NE(body, nullptr);
    // The body is in team 44 like its player, yet no Team line may appear: the own player leaving
    // the map is not a member leaving the team.
    SGetPlayerServices().SetTeamId(player->GetIndex(), 44);
    const std::string self = NpcText(body);
    const uint32_t serial = body->GetSerial();
    Journal().Clear();
    Send(TBenchPacket(26).U32(serial).U8(0));
    // The reserved slot is emptied too, so a later login has to make a new body.
    EXPECT_EQ(Npc(Pool().GetClientNpcIndex()), nullptr);
    EXPECT_EQ(Take({"OnMapEvent.OnPlayerLeft", "Unit.PlayAttachedEF", "Team",
                    "G_NpcSet:DestroyScriptNpc"}),
              (Lines{"OnMapEvent.OnPlayerLeft(" + self + ")",
                     "G_NpcSet:DestroyScriptNpc(" + self + ")"}));
}

TEST_F(SNpcSetMsgsTest, PlayerLeftNeedsTheSerialInTheActiveSet)
{
    SPlayer* player = MakePlayer();
    // The body waits in its slot, out of the active set.
    SNpc* body = MakeBody(player, nullptr);
    ASSERT_NE(body, nullptr);
    // The serial is real and belongs to a body in its slot, but message 26 looks only in the
    // active set. Serial 0 and an unknown serial are ignored in the same way.
    Send(TBenchPacket(26).U32(body->GetSerial()).U8(1));
    Send(TBenchPacket(26).U32(0).U8(1));
    Send(TBenchPacket(26).U32(12345).U8(1));
    EXPECT_EQ(Npc(Pool().GetClientNpcIndex()), body);
    EXPECT_EQ(Journal().Take(), Lines{});
}

TEST_F(SNpcSetMsgsTest, LifeAndManaReachTheNpcAndShortVariableMessagesAreLogged)
{
    SNpc* npc = MakeMonster();
    // Life comes before mana in the message; the different values would expose a swap.
    Send(TBenchPacket(27).U32(MONSTER_SERIAL).I32(77).I32(55).Raw(std::string(8, '\0')));
    EXPECT_EQ(npc->GetLifeValue(), 77);
    EXPECT_EQ(npc->GetManaValue(), 55);
    for (uint8_t id : {29, 30, 31})
    {
        // One id byte and two more make the 3 bytes named in the log.
        Send(TBenchPacket(id).U16(0));
        EXPECT_NE(Log().find("SNpcSet: message " + std::to_string(id) + " of 3 bytes is too short"),
                  std::string::npos);
    }
    // 1 + 4 + 2 + 2 + 2 + 1 = 12 bytes. The serial is that of a live monster, so the length alone
    // is what stops the message.
    Send(TBenchPacket(64).U32(MONSTER_SERIAL).U16(1).U16(2).U16(3).U8(4));
    EXPECT_NE(Log().find("SNpcSet: message 64 of 12 bytes is too short"), std::string::npos);
    EXPECT_EQ(Journal().Take(), Lines{});
}

TEST_F(SNpcSetMsgsTest, MessagesArriveThroughTheDispatcherInOneContainer)
{
    const std::string added = PlayerAdded(OTHER_SERIAL, 1, 0x3FF).Bytes();
    const std::string bodyEF = TBenchPacket(61).U32(OTHER_SERIAL).U8(1).U16(31).Bytes();
    const std::string level = TBenchPacket(73).U32(OTHER_SERIAL).U8(40).Bytes();
    // The order inside the container matters: the second and third messages name the NPC that the
    // first one creates. Its level goes from 9 to 40 only if message 73 is handled last.
    ASSERT_EQ(Net().Deliver(TFakeGameServer::Container({added, bodyEF, level})), 1);
    SNpc* npc = Set().FindNpcByID(OTHER_SERIAL);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->GetLevel(), 40u);
    // The 0 after the effect name stands where the arrival and leave effects, which play once,
    // have a 1.
    EXPECT_EQ(Take({"OnMapEvent.OnPlayerAdded", "Unit.PlayAttachedEF"}),
              (Lines{"OnMapEvent.OnPlayerAdded(" + NpcText(npc) + ")",
                     UnitCall(npc, "PlayAttachedEF") +
                         "1, \"e31\", 0, -1, (0, 0, 0), 0, 30, 0, 1, 1, -1)"}));
    ASSERT_EQ(Net().Deliver(TBenchPacket(26).U32(OTHER_SERIAL).U8(0).Bytes()), 1);
    EXPECT_EQ(Set().FindNpcByID(OTHER_SERIAL), nullptr);
    // A variable message too short for its fields is dropped; the connection stays.
    ASSERT_EQ(Net().Deliver(TBenchPacket(24).U32(OTHER_SERIAL).Bytes()), 1);
    EXPECT_EQ(Set().FindNpcByID(OTHER_SERIAL), nullptr);
    // A short message costs only itself: Deliver still returns 1 and nothing asks for the
    // connection to be shut down.
    EXPECT_EQ(Net().Connection().ShutdownCalls, 0);
}
} // namespace
