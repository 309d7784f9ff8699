// Deaths, hits, revivals and summons of NPCs on the bench: the order of their steps, the life
// they leave and the records the attacker's combat display gets.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/actor/TNpcCombatFixture.h"
#include "tests/client/logic/actor/TRepresentFakes.h"

namespace
{
using Lines = std::vector<std::string>;

// The scene camera with the camera parameter in the journal ("Camera.SetCameraParam(0)").
class TDeathCamera : public TCombatCamera
{
public:
    explicit TDeathCamera(TBenchJournal* journal) : m_log(journal) {}
    void SetCameraParam(int32_t value) override { m_log->Call("Camera.SetCameraParam", value); }

private:
    TBenchJournal* m_log;
};

// The players with the body's death handling in the journal ("Players.OnDeath(0)"); `onDeath`
// runs inside it, as the player's scripts would.
class TDeathPlayers : public TFakePlayerServices
{
public:
    explicit TDeathPlayers(TBenchJournal* journal)
        : TFakePlayerServices(journal->Sink()), m_log(journal)
    {
    }
    void OnDeath(int32_t playerIndex) override
    {
        m_log->Call("Players.OnDeath", playerIndex);
        if (onDeath)
            onDeath();
    }

    std::function<void()> onDeath;

private:
    TBenchJournal* m_log;
};

// A floor that rises by one unit for every ten along x.
class TSlopeNavigation : public TNavigationRecorder
{
public:
    int32_t GetLogicHeight(int32_t x, int32_t y, SNavQuery* query, SNavHit* out, int32_t* height,
                           int32_t z, int32_t value, int32_t mode) override
    {
        TNavigationRecorder::GetLogicHeight(x, y, query, out, height, z, value, mode);
        *height = x / 10;
        return 1;
    }
};

// NPC templates: 1 a boss monster of figure 1 whose body stops blocking when it dies, 2 a
// player, 3 a plain monster of figure 1, 4 a dialog NPC. Figure 1 is 600 high and casts "rise"
// when it revives. Skills: 1 with control data 1, 2 without control data. Creatures: 1 makes
// template 3, 2 template 4, 3 names no template.
class SNpcDeathTest : public TNpcCombatFixture
{
protected:
    static constexpr int32_t BOSS = 1;
    static constexpr int32_t PLAYER = 2;
    static constexpr int32_t MONSTER = 3;
    static constexpr int32_t DIALOGER = 4;
    static constexpr int32_t CTRL_SKILL = 1;
    static constexpr int32_t PLAIN_SKILL = 2;

    void SetUp() override
    {
        TNpcCombatFixture::SetUp();
        Fakes().players.reset();
        Fakes().players = std::make_unique<TDeathPlayers>(&Journal());
    }

    void Open()
    {
        // The animation names: 14 the dying body's, 15 the dead body's, 16 the revive's.
        std::vector<std::vector<std::string>> names;
        for (int32_t id = 0; id <= 16; ++id)
            names.push_back({"ani" + std::to_string(id)});
        TWriteTabTable("./settings/npc/res/aniname.txt", {"ani_name"}, names);
        TWriteTabTable("./settings/npc/res/anigroup.txt", {"action_group_name"}, {{"body"}});
        WriteGameFile("settings/skill/data/1.sdd",
                      std::string("\x00\x00\x00\x00\x1E\x00\x28\x00\xC8\x00\x00\x00\x00\x00", 14));
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_h", "npc_figure_revive_ef"},
                       {{"1", "wolf", "600", "rise"}});
        TWriteTabTable("./settings/npc/creature.txt",
                       {"creature_attr_id", "creature_attr_npc_tmp_id"},
                       {{"1", "3"}, {"2", "4"}, {"3", "0"}});
        WriteNpcTemplates({{{"npcta_type", "1"},
                            {"npcta_res", "1"},
                            {"npcta_function", "256"},
                            {"npcta_barrier", "1"},
                            {"npcta_barrier_autoflag", "1"},
                            {"npcta_deathlieframe", "0"}},
                           {{"npcta_type", "0"}, {"npcta_res", "1"}},
                           {{"npcta_type", "1"}, {"npcta_res", "1"}},
                           {{"npcta_type", "2"}}});
        WriteTemplates(std::vector<TMapRow>{TMapRow(), TMapRow()});
        WriteSkills({{{"skill_attr_cast_ctrl_id", "1"}}, {}});
        WriteStrings();
        StartSet();
        Maps().UseNavigation().freeMoves = true;
        m_slope.freeMoves = true;
        m_graphic.Navigation = &m_slope;
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
        m_otherMap = Maps().LoadMap(2);
        ASSERT_NE(m_otherMap, nullptr);
        Script().Remove("G_NpcSet.LoadLevelAttrCircle");
        Script().Remove("G_NpcSet.LoadLevelAttr");
        ASSERT_EQ(Mgr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Mgr());
        ASSERT_EQ(Mgr().AllocateAttr(4), 1);
        ASSERT_NE(Data(), nullptr);
        Journal().Clear();
    }

    static SSkillDDData* Data()
    {
        SSkillCtrlSet* set = SGetSkillCtrlSet();
        return set ? set->GetSkillDDData(1) : nullptr;
    }

    // An NPC of the template at `pos` with life 40 of 100.
    SNpc* Make(int32_t templateId, SLogicVectorBase pos = {1000, 1000, 100})
    {
        SNpc* npc = Npc(Enter(templateId, pos));
        if (!npc)
            return nullptr;
        npc->SetLifeUpLimit(0, 100);
        npc->SetLife(40);
        Journal().Clear();
        return npc;
    }

    // A hit of `damage` with skill `skillId` at `frame`, elem `d`, shown at once.
    static void Hit(SNpc* victim, const SNpc* attacker, int32_t damage, int32_t skillId,
                    int32_t frame = 0, int32_t d = 0)
    {
        victim->OnDamaged(attacker->GetPoolIndex(), damage, 0, skillId, d, 0,
                          SNpcCombatEFHelper::GROUP_NOW, 0, frame, 1);
    }

    static void Frames(SNpc* npc, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            npc->GetAction().Tick(50);
    }

    static std::string Idx(const SNpc* npc) { return std::to_string(npc->GetPoolIndex()); }
    static std::string Obj(const SNpc* npc) { return "SNpc#" + Idx(npc); }

    static int32_t Main(const SNpc* npc) { return npc->GetRepresent().GetMainUnit(); }
    // The journal line of the unit services' `operation` on `npc`'s model with `args`.
    static std::string Unit(const SNpc* npc, const std::string& operation, const std::string& args)
    {
        return "Unit." + operation + "(" + std::to_string(Main(npc)) + ", " + args + ")";
    }
    // The journal lines of the unit services' `operation` on `npc`'s model.
    Lines UnitCalls(const SNpc* npc, const std::string& operation)
    {
        return Journal().Matching("Unit." + operation + "(" + std::to_string(Main(npc)) + ",");
    }
    // The journal line of figure 1's revive effect "rise" played on `npc`'s model (at the
    // plain position, once, at the figure's effect scale 600 * 100 / 170, weak shake).
    static std::string Rise(const SNpc* npc)
    {
        return Unit(npc, "PlayAttachedEF", "0, \"rise\", 1, -1, (0, 0, 0), 352, 30, 0, 1, 1, -1");
    }
    // The lines of the effects played on models or in the world.
    Lines Effects() { return Only({"Unit.PlayAttachedEF", "Unit.PlayOneTimeEffect"}); }
    // The journal line of `npc`'s model made unpickable.
    static std::string PickOff(const SNpc* npc) { return Unit(npc, "ResetPickFlag", "0"); }

    // The journal lines that start with one of `prefixes`, in order.
    Lines Only(const Lines& prefixes)
    {
        Lines out;
        for (const std::string& line : Journal().Lines())
            for (const std::string& prefix : prefixes)
                if (line.rfind(prefix, 0) == 0)
                {
                    out.push_back(line);
                    break;
                }
        return out;
    }

    TDeathPlayers& Players() { return static_cast<TDeathPlayers&>(*Fakes().players); }

    // The models' units, for the test's whole life; a model's pick flag shows as
    // "Unit.ResetPickFlag(unit, value)".
    TNpcRepresentUnits m_units{&Journal()};
    TDeathCamera m_deathCamera{&Journal()};
    TSlopeNavigation m_slope;
    SLMap* m_otherMap = nullptr;
};

// Hits

TEST_F(SNpcDeathTest, AKillingHitLeavesTheNpcCombatDeadAndIsShownWithLifePercent0)
{
    Open();
    SNpc* attacker = Make(MONSTER);
    SNpc* victim = Make(MONSTER, {1200, 1000, 100});
    // Through the NPC services, as the combat helpers hand it on.
    SGetNpcServices().OnDamaged(victim->GetPoolIndex(), attacker->GetPoolIndex(), 50, 0,
                                PLAIN_SKILL, 0, 0, SNpcCombatEFHelper::GROUP_NOW, 0, 0, 1);
    EXPECT_EQ(victim->GetLife(), 0);
    EXPECT_EQ(victim->IsDead(), 1u);
    EXPECT_EQ(victim->IsAlive(), 0);
    EXPECT_EQ(victim->GetCombatDeadType(), 0);
    EXPECT_EQ(CombatInfos(), Lines{"OnRepresentEvent.OnCombatInfo(" + Obj(victim) + ", 0, 0, 50)"});
    EXPECT_EQ(Journal().Matching("NpcHead.ShowBloodInfo"),
              Lines{"NpcHead.ShowBloodInfo(" + Idx(victim) + ", 0)"});
    // A skill without control data shows no death effect.
    EXPECT_TRUE(Journal().Matching("G_CombatMgr:OnDisplayDead").empty());

    // A hit on the combat-dead NPC leaves its life, and is still shown.
    victim->SetLife(30);
    Journal().Clear();
    Hit(victim, attacker, 10, PLAIN_SKILL);
    EXPECT_EQ(victim->GetLife(), 30);
    EXPECT_EQ(CombatInfos(), Lines{"OnRepresentEvent.OnCombatInfo(" + Obj(victim) + ", 0, 0, 10)"});
    EXPECT_EQ(Journal().Matching("NpcHead.ShowBloodInfo"),
              Lines{"NpcHead.ShowBloodInfo(" + Idx(victim) + ", 30)"});
}

TEST_F(SNpcDeathTest, HitsFromNoValidAttackerAreIgnored)
{
    Open();
    SNpc* victim = Make(MONSTER);
    for (int32_t attacker : {-1, 499, 7})
    {
        victim->OnDamaged(attacker, 50, 0, PLAIN_SKILL, 0, 0, SNpcCombatEFHelper::GROUP_NOW, 0, 0,
                          1);
        EXPECT_EQ(victim->GetLife(), 40) << attacker;
    }
    EXPECT_EQ(victim->IsDead(), 0u);
    EXPECT_TRUE(Journal().Lines().empty());
}

TEST_F(SNpcDeathTest, TheKillRecordFollowsWhenTheSkillsDataAllowsTheDeathEffect)
{
    Open();
    SNpc* attacker = Make(MONSTER);
    SNpc* victim = Make(MONSTER, {1200, 1000, 100});
    struct Case
    {
        const char* name;
        int32_t skill;
        int32_t damage;
        uint32_t flags;
        int32_t frame;
        int32_t elem;
        bool kill;
    };
    const std::vector<Case> cases = {
        {"at the last damage key frame", CTRL_SKILL, 50, 0, 5, 0, true},
        {"after it", CTRL_SKILL, 50, 0, 9, 0, true},
        {"before it", CTRL_SKILL, 50, 0, 4, 0, false},
        {"flag bit 0 set", CTRL_SKILL, 50, 1, 9, 0, false},
        {"other flag bits", CTRL_SKILL, 50, 2, 9, 0, true},
        {"an elem hit", CTRL_SKILL, 50, 0, 9, 1, false},
        {"a hit that leaves life", CTRL_SKILL, 10, 0, 9, 0, false},
        {"no control data", PLAIN_SKILL, 50, 0, 9, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        victim->SetCombatUnitDead(0, 0);
        victim->SetLife(40);
        Data()->EndDmgKeyFrame = 5;
        Data()->Flags = c.flags;
        Journal().Clear();
        Hit(victim, attacker, c.damage, c.skill, c.frame, c.elem);
        const Lines& lines = Journal().Lines();
        const auto life =
            std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line)
                         { return line.rfind("OnRepresentEvent.OnCombatInfo", 0) == 0; });
        const auto kill =
            std::find(lines.begin(), lines.end(),
                      "G_CombatMgr:OnDisplayDead(" + Obj(victim) + ", " + Obj(attacker) + ")");
        EXPECT_NE(life, lines.end());
        EXPECT_EQ(kill != lines.end(), c.kill);
        if (c.kill)
        {
            EXPECT_LT(life - lines.begin(), kill - lines.begin());
        }
    }
}

// Deaths

TEST_F(SNpcDeathTest, AKilledBossSettlesItsDeathInOrder)
{
    Open();
    SNpc* killer = Make(MONSTER);
    SNpc* boss = Make(BOSS, {1200, 1000, 100});
    boss->SetBarrier(1);
    ASSERT_NE(boss->GetSyncState(1) & 0x8u, 0u);
    Journal().Clear();
    boss->Kill(killer->GetPoolIndex());
    EXPECT_EQ(boss->GetDoing(), SNpcAction::KIND_DEATH);
    // The model plays the dying body's animation once.
    EXPECT_EQ(
        Only({"NpcAI.", "Players.", "OnMapEvent.", "Unit.ResetPickFlag", "Unit.ExportSetAction"}),
        (Lines{"NpcAI.OnDeath(" + Idx(boss) + ", " + Idx(boss) + ")", "OnMapEvent.OnBossDead()",
               PickOff(boss),
               Unit(boss, "ExportSetAction", "\"ani14\", 1, 1, 2, 0, 1, 0, 100, 0")}));
    EXPECT_EQ(boss->GetLife(), 0);
    EXPECT_NE(boss->GetDirtyFlags() & SNpc::DIRTY_HEAD, 0u);
    // The body stops blocking.
    EXPECT_EQ(boss->GetSyncState(1) & 0x8u, 0u);
    // Once done, the additions of an NPC of a spawn point go (out of the fight state).
    boss->SetSyncState(4, 1);
    boss->SetFightState(1);
    Frames(boss, 3);
    EXPECT_EQ(boss->GetAction().GetDeathPhase(), SNpcAction::DEATH_DONE);
    EXPECT_EQ(boss->IsFightState(), 0u);
}

TEST_F(SNpcDeathTest, ThePlayersDeathHandlingMayEndTheSettling)
{
    Open();
    const int32_t own = EnterClientPlayer({1000, 1000, 100});
    SNpc* body = Npc(own);
    body->SetLifeUpLimit(0, 100);
    body->SetLife(40);
    body->SetCombatUnitDead(1, 0);
    Journal().Clear();
    // A combat death the server reports through the dead bit.
    body->SetSyncState(1, body->GetSyncState(1) | 0x400u);
    EXPECT_EQ(Only({"NpcAI.", "Players.", "Unit.ResetPickFlag"}),
              (Lines{"NpcAI.OnDeath(" + Idx(body) + ", " + Idx(body) + ")", "Players.OnDeath(0)"}));
    EXPECT_EQ(body->GetLifeValue(), 0);

    // When the player's handling moved the body to another map, the rest of the settling is
    // left to that map.
    body->SetSyncState(1, body->GetSyncState(1) & ~0x400u);
    body->SetLife(40);
    Players().onDeath = [this, body] { body->SetMapIndex(m_otherMap->GetIndex()); };
    Journal().Clear();
    body->SetSyncState(1, body->GetSyncState(1) | 0x400u);
    EXPECT_EQ(Only({"Players."}), Lines{"Players.OnDeath(0)"});
    EXPECT_EQ(body->GetLifeValue(), 40);
    body->SetMapIndex(m_map->GetIndex());
}

TEST_F(SNpcDeathTest, TheDeadBitSettlesOnlyACombatDeathAndItsClearingRevives)
{
    Open();
    SNpc* npc = Make(MONSTER);
    // Alive in combat: the bit alone settles nothing.
    npc->SetSyncState(1, npc->GetSyncState(1) | 0x400u);
    EXPECT_TRUE(Journal().Matching("NpcAI.OnDeath").empty());
    npc->SetSyncState(1, npc->GetSyncState(1) & ~0x400u);
    EXPECT_EQ(Journal().Matching("NpcAI."), Lines{"NpcAI.OnRevive(" + Idx(npc) + ")"});

    // Killed by a hit, then the server's dead bit: the death settles.
    SNpc* attacker = Make(MONSTER, {1200, 1000, 100});
    Hit(npc, attacker, 50, PLAIN_SKILL);
    ASSERT_EQ(npc->IsDead(), 1u);
    Journal().Clear();
    npc->SetSyncState(1, npc->GetSyncState(1) | 0x400u);
    EXPECT_EQ(Journal().Matching("NpcAI."),
              Lines{"NpcAI.OnDeath(" + Idx(npc) + ", " + Idx(npc) + ")"});
    EXPECT_EQ(Journal().Matching("Unit.ResetPickFlag"), Lines{PickOff(npc)});

    // The server revives it: the dead flag goes first, then the bit.
    npc->SetCombatUnitDead(0, 0);
    Journal().Clear();
    npc->SetSyncState(1, npc->GetSyncState(1) & ~0x400u);
    EXPECT_EQ(Journal().Matching("NpcAI."), Lines{"NpcAI.OnRevive(" + Idx(npc) + ")"});
    EXPECT_NE(npc->GetDirtyFlags() & SNpc::DIRTY_HEAD, 0u);

    // The own player's living body resets the camera instead.
    SNpc* body = Npc(EnterClientPlayer({1000, 1200, 100}));
    body->SetSyncState(1, body->GetSyncState(1) | 0x400u);
    EXPECT_EQ(Journal().Matching("Camera.SetCameraParam"), Lines{"Camera.SetCameraParam(0)"});
}

TEST_F(SNpcDeathTest, ALyingBodyTakesTheTiltOfTheGroundAlongItsFacing)
{
    Open();
    SNpc* npc = Make(MONSTER);
    npc->Turn(0, SNpc::ROT_CHG_NULL, 1, 1, 0);
    npc->GetAction().DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    ASSERT_EQ(npc->GetAction().GetDeathPhase(), SNpcAction::DEATH_DYING);
    m_slope.calls.clear();
    npc->OnMoveResult(1);
    EXPECT_EQ(npc->IsSettled(), 1);
    // Height 600: points 100 and 200 ahead (floors 110, 120) and behind (90, 80), probed from
    // 150 above the body; the front mean stands at (1100, 110), the back one at (900, 90).
    std::vector<int32_t> probedX;
    for (const TNavigationRecorder::Call& call : m_slope.calls)
        if (call.name == "GetLogicHeight")
            probedX.push_back(call.start.x);
    EXPECT_EQ(probedX, (std::vector<int32_t>{1100, 1200, 900, 800}));
    const int32_t expected = -Maps().Math()->AngleAtan(200, 20);
    EXPECT_LT(expected, 0);
    EXPECT_EQ(npc->GetGroundTilt(), expected);
    // A second landing does not tilt again.
    m_slope.calls.clear();
    npc->OnMoveResult(1);
    EXPECT_TRUE(m_slope.calls.empty());
}

TEST_F(SNpcDeathTest, ForceImeDeadDropsTheResourceOfNonPlayerNpcsOnly)
{
    Open();
    SNpc* monster = Make(MONSTER);
    SNpc* pending = Make(MONSTER, {1200, 1000, 100});
    SNpc* player = Make(PLAYER, {1400, 1000, 100});
    ASSERT_EQ(monster->GetSyncState(3), 1u);
    pending->SetPendingDestroy(1);
    for (SNpc* npc : {monster, pending, player})
        npc->ForceImeDead();
    EXPECT_EQ(monster->GetSyncState(3), 0u);
    EXPECT_EQ(pending->GetSyncState(3), 1u);
    EXPECT_EQ(player->GetSyncState(3), 1u);
}

TEST_F(SNpcDeathTest, OnDisplayDeadReachesTheCombatScripts)
{
    Open();
    SNpc* a = Make(MONSTER);
    SNpc* b = Make(MONSTER, {1200, 1000, 100});
    a->OnDisplayDead(b);
    a->OnDisplayDead(nullptr);
    EXPECT_EQ(Journal().Take(), (Lines{"G_CombatMgr:OnDisplayDead(" + Obj(a) + ", " + Obj(b) + ")",
                                       "G_CombatMgr:OnDisplayDead(" + Obj(a) + ", nil)"}));
}

// Revivals

TEST_F(SNpcDeathTest, ReviveRestoresTheLifeOfNonPlayerNpcsByItsMode)
{
    Open();
    SNpc* npc = Make(MONSTER);
    npc->SetLife(0);
    npc->SetMana(7);
    Journal().Clear();
    // The revive reaction at once: no revive action (through the NPC services, as the combat
    // manager asks).
    SGetNpcServices().Revive(npc->GetPoolIndex(), 0);
    EXPECT_EQ(npc->GetLife(), 100);
    EXPECT_EQ(npc->GetManaValue(), 0);
    EXPECT_EQ(npc->GetTickCount(), 0u);
    EXPECT_EQ(Journal().Matching("NpcAI."), Lines{"NpcAI.OnRevive(" + Idx(npc) + ")"});
    EXPECT_TRUE(Effects().empty());
    EXPECT_NE(npc->GetDirtyFlags() & SNpc::DIRTY_HEAD, 0u);

    // Silent: the revive action with its effect, then the reaction.
    npc->SetLife(0);
    Journal().Clear();
    npc->Revive(1);
    EXPECT_EQ(npc->GetLife(), 100);
    EXPECT_EQ(Only({"NpcAI.", "Unit.PlayAttachedEF", "Unit.PlayOneTimeEffect"}),
              (Lines{Rise(npc), "NpcAI.OnRevive(" + Idx(npc) + ")"}));

    // A player NPC is not revived here.
    SNpc* player = Make(PLAYER, {1200, 1000, 100});
    player->SetLife(0);
    Journal().Clear();
    player->Revive(1);
    player->Revive(0);
    EXPECT_EQ(player->GetLife(), 0);
    EXPECT_TRUE(Journal().Lines().empty());
}

TEST_F(SNpcDeathTest, TheOwnPlayersRevivalIsAnnounced)
{
    Open();
    SNpc* body = Npc(EnterClientPlayer({1000, 1000, 100}));
    body->ForceRevive();
    EXPECT_EQ(
        Only({"OnPlayerEvent.Revive", "NpcAI."}),
        (Lines{"OnPlayerEvent.Revive(" + Obj(body) + ")", "NpcAI.OnRevive(" + Idx(body) + ")"}));
}

TEST_F(SNpcDeathTest, ARevivalWithoutItsAnimationLeavesTheNpcFreeToAct)
{
    Open();
    SNpc* npc = Make(MONSTER);
    SNpcAction& action = npc->GetAction();
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    Frames(npc, 3);
    ASSERT_EQ(npc->IsActionBusy(), 1);
    action.DoCmd(SNpcAction::KIND_REVIVE, 0, 0, 0, 0);
    EXPECT_EQ(action.GetCurKind(), SNpcAction::KIND_STAND);
    EXPECT_EQ(action.IsInterruptible(), 1u);
    EXPECT_EQ(npc->IsActionBusy(), 0);
    // A refused start still gives the earlier value back: a dying NPC's second death.
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    action.DoCmd(SNpcAction::KIND_DEATH, 0, 0, 0, 0);
    EXPECT_EQ(action.IsInterruptible(), 0u);
}

TEST_F(SNpcDeathTest, CreatedNpcsAreRevivedByTheirReviveMode)
{
    Open();
    struct Case
    {
        int32_t own;
        int32_t revive;
        int32_t mode;
        bool reaction;
        bool action;
    };
    for (const Case& c :
         {Case{0, 1, 0, true, true}, Case{0, 1, 1, true, false}, Case{0, 1, 2, true, true},
          Case{0, 0, 0, false, false}, Case{1, 1, 0, false, false}})
    {
        SCOPED_TRACE(std::to_string(c.own) + " " + std::to_string(c.revive) + " " +
                     std::to_string(c.mode));
        Journal().Clear();
        const int32_t index = Set().CreateNpcInMap(MONSTER, 1, m_map->GetIndex(), {1000, 1000, 100},
                                                   c.own, 0, c.revive, 0, "", 0, c.mode, 0, 1);
        ASSERT_GE(index, 0);
        EXPECT_EQ(Journal().Matching("NpcAI.OnRevive").size(), c.reaction ? 1u : 0u);
        EXPECT_EQ(Effects(), c.action ? Lines{Rise(Npc(index))} : Lines{});
        Set().Destroy(index);
    }
}

// Summons

TEST_F(SNpcDeathTest, ASummonedCreatureFollowsItsOwnerNearby)
{
    Open();
    SNpc* owner = Make(MONSTER);
    for (int32_t n = 0; n < 20; ++n)
    {
        Journal().Clear();
        SNpc* creature = Set().SummonFollowCreature(1, owner);
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->GetTemplateId(), MONSTER);
        EXPECT_EQ(creature->GetKind(), npc_type_creature);
        EXPECT_EQ(creature->GetOwner(), owner);
        EXPECT_EQ(creature->GetMap(), m_map);
        const SLogicVectorBase& pos = creature->GetPosition();
        EXPECT_GE(pos.x, 1000 - 150);
        EXPECT_LE(pos.x, 1000 + 149);
        EXPECT_GE(pos.y, 1000 - 150);
        EXPECT_LE(pos.y, 1000 + 149);
        // Revived with its revive action.
        EXPECT_EQ(Journal().Matching("NpcAI.OnRevive"),
                  Lines{"NpcAI.OnRevive(" + Idx(creature) + ")"});
        EXPECT_EQ(Effects(), Lines{Rise(creature)});
        // Outside a cut-scene it keeps its model shown.
        EXPECT_EQ(creature->GetRepresent().GetVote(1), 1);
        EXPECT_EQ(UnitCalls(creature, "ShowHide"), Lines{});
        Set().Destroy(creature->GetPoolIndex());
    }
}

TEST_F(SNpcDeathTest, SummonsKeepDialogNpcsAndHideCreaturesDuringACutScene)
{
    Open();
    SNpc* owner = Make(MONSTER);
    SNpc* dialoger = Set().SummonFollowCreature(2, owner);
    ASSERT_NE(dialoger, nullptr);
    EXPECT_EQ(dialoger->GetTemplateId(), DIALOGER);
    EXPECT_EQ(dialoger->GetKind(), npc_type_dialoger);
    Movies().playing = 1;
    Journal().Clear();
    SNpc* creature = Set().SummonFollowCreature(1, owner);
    ASSERT_NE(creature, nullptr);
    // Its model is hidden by vote 1, fading over 1250 ms.
    EXPECT_EQ(creature->GetRepresent().GetVote(1), 0);
    EXPECT_EQ(UnitCalls(creature, "ShowHide"), Lines{Unit(creature, "ShowHide", "0, 0, 1250")});
}

TEST_F(SNpcDeathTest, SummonsWithoutACreatureTemplateOrOwnerInAMapMakeNothing)
{
    Open();
    SNpc* owner = Make(MONSTER);
    const int32_t before = Pool().GetUsedCount();
    EXPECT_EQ(Set().SummonFollowCreature(0, owner), nullptr);
    EXPECT_EQ(Set().SummonFollowCreature(3, owner), nullptr);
    EXPECT_EQ(Set().SummonFollowCreature(99, owner), nullptr);
    EXPECT_EQ(Set().SummonFollowCreature(1, nullptr), nullptr);
    EXPECT_EQ(Pool().GetUsedCount(), before);
    // An NPC outside any map summons nothing.
    const int32_t loose = Set().Create(MONSTER, 1, 0, 0, 0, 0, 1);
    ASSERT_GT(loose, 0);
    EXPECT_EQ(Npc(loose)->SummonNpc(MONSTER, 1, {1000, 1000, 100}, 0, -1, 1), -1);
    EXPECT_EQ(Set().SummonFollowCreature(1, Npc(loose)), nullptr);
    // A summon through the NPC itself, owned or not, revived at once with bit 0.
    Journal().Clear();
    const int32_t free = owner->SummonNpc(MONSTER, 1, {1100, 1000, 100}, 1, -1, 0);
    ASSERT_GT(free, 0);
    EXPECT_EQ(Npc(free)->GetOwner(), nullptr);
    EXPECT_EQ(Journal().Matching("NpcAI.OnRevive"),
              Lines{"NpcAI.OnRevive(" + std::to_string(free) + ")"});
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(owner->SummonNpc(0, 1, {1100, 1000, 100}, 0, -1, 1), 0);
}
} // namespace
