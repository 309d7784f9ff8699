#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillPool.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

// The NPC operations the skills ask for, as the test sets them: radii,
// facings and the attack test (nothing may be attacked by default); stops go
// to the journal ("Npc.StopAction(3)"). Installed over the NPC records'
// own answers once the NPC pool is started.
class TFakeSkillUse : public INpcSkillUseServices
{
public:
    explicit TFakeSkillUse(TBenchJournal* journal) : m_journal(journal) {}
    void Install() { SLogicEnv::Get().npcSkillUseServices = this; }
    ~TFakeSkillUse() override { SLogicEnv::Get().npcSkillUseServices = nullptr; }

    int32_t GetR(int32_t npcIndex) override
    {
        auto found = radius.find(npcIndex);
        return found == radius.end() ? 0 : found->second;
    }
    int32_t GetDir(int32_t npcIndex) override
    {
        auto found = dirs.find(npcIndex);
        return found == dirs.end() ? 0 : found->second;
    }
    int32_t ChkAttackable(int32_t npcIndex, int32_t targetIndex, int32_t flags) override
    {
        lastFlags = flags;
        return attackable.count({npcIndex, targetIndex}) ? 1 : 0;
    }
    void StopAction(int32_t npcIndex) override { m_journal->Call("Npc.StopAction", npcIndex); }
    int32_t GetRunDistDir(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void OnDamaged(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                   int32_t, int32_t) override
    {
    }

    std::map<int32_t, int32_t> radius;
    std::map<int32_t, int32_t> dirs;
    std::set<std::pair<int32_t, int32_t>> attackable;
    int32_t lastFlags = -1;

private:
    TBenchJournal* m_journal;
};

// A bench test of the skill module: the NPC bench with the skill pool
// started (and released at the end), the skill template table written from
// rows of named cells, one map, the skill module initialised with the
// recorded script tables G_SkillMgr and OnSkillEvent, skills named in the
// journal by their id ("SSkill#3").
class TSkillBench : public TNpcSetFixture
{
protected:
    using Cells = std::map<std::string, std::string>;

    static constexpr int32_t WOLF = 1; // NPC template of a monster
    static constexpr int32_t HERO = 2; // NPC template of a player

    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        m_use.Install();
        ASSERT_EQ(SSkillMgr::InitPool(), 1);
        Journal().SetIndexer("SSkill",
                             [](void* skill) { return static_cast<SSkill*>(skill)->GetSkillId(); });
    }

    void TearDown() override
    {
        TNpcSetFixture::TearDown();
        SSkillMgr::UnInitPool();
    }

    SSkillMgr& Mgr() { return Net().Modules().GetSkillMgr(); }

    // The skill template table: skill i + 1 of row i, with the cells the load checks valid and
    // every cell a row does not name 0.
    static void WriteSkills(const std::vector<Cells>& rows)
    {
        const Cells valid{{"skill_attr_lv", "1"},
                          {"skill_attr_max_lv", "1"},
                          {"skill_attr_style", "0"},
                          {"skill_attr_target", "0"},
                          {"skill_attr_basictype", "0"},
                          {"skill_attr_damage_type", "0"},
                          {"skill_attr_hurtpercent", "0"},
                          {"skill_attr_combat_extime", "0"},
                          {"skill_attr_actno_interruptime", "0"},
                          {"skill_attr_ministuntime", "0"},
                          {"skill_attr_filter_type", "0"},
                          {"skill_attr_filter_param1", "0"},
                          {"skill_attr_cast_ctrl_id", "0"}};
        std::vector<std::string> columns{"skill_attr_id"};
        auto addColumn = [&columns](const std::string& name)
        {
            for (const std::string& c : columns)
                if (c == name)
                    return;
            columns.push_back(name);
        };
        for (const auto& cell : valid)
            addColumn(cell.first);
        for (const Cells& row : rows)
            for (const auto& cell : row)
                addColumn(cell.first);
        std::vector<std::vector<std::string>> cells;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            std::vector<std::string> line{std::to_string(i + 1)};
            for (size_t c = 1; c < columns.size(); ++c)
            {
                auto cell = rows[i].find(columns[c]);
                auto fallback = valid.find(columns[c]);
                line.push_back(cell != rows[i].end()     ? cell->second
                               : fallback != valid.end() ? fallback->second
                                                         : "0");
            }
            cells.push_back(line);
        }
        TWriteTabTable("./settings/skill/skilltemplate.txt", columns, cells);
    }

    // The string table: id n reads "t<n>" for n = 1 .. 160.
    static void WriteStrings()
    {
        std::vector<std::vector<std::string>> rows;
        for (int32_t id = 1; id <= 160; ++id)
            rows.push_back({"t" + std::to_string(id)});
        TWriteTabTable("./settings/stringres.txt", {"STRING"}, rows);
    }

    // Writes the NPC templates (a monster, a player), one map of `map`, the skills and the
    // strings; loads them, starts the NPC set, loads the map (with the recording navigation),
    // initialises the skill module and fixes `attrCount` attributes (none for 0). The journal
    // is emptied.
    void Start(const std::vector<Cells>& skills, TMapRow map = TMapRow(), int32_t attrCount = 4)
    {
        WriteNpcTemplates({{{"npcta_name", "wolf"}, {"npcta_type", "1"}},
                           {{"npcta_name", "hero"}, {"npcta_type", "0"}}});
        WriteTemplates(std::vector<TMapRow>{map});
        WriteSkills(skills);
        WriteStrings();
        StartSet();
        Maps().UseNavigation();
        m_map = Maps().LoadMap(1);
        ASSERT_NE(m_map, nullptr);
        Script().Remove("G_NpcSet.LoadLevelAttrCircle");
        Script().Remove("G_NpcSet.LoadLevelAttr");
        ASSERT_EQ(Mgr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Mgr());
        if (attrCount > 0)
        {
            ASSERT_EQ(Mgr().AllocateAttr(attrCount), 1);
        }
        Script().Record("G_SkillMgr");
        Script().Record("OnSkillEvent");
        Journal().Clear();
    }

    // An NPC of the template entered into the map at `pos`; its pool index.
    int32_t Enter(int32_t templateId, SLogicVectorBase pos, uint32_t serial = 0)
    {
        const int32_t index = Set().CreateNpcInMap(templateId, 1, m_map->GetIndex(), pos, 0, serial,
                                                   0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return index;
    }

    // The own player (player 0) with its body NPC entered at `pos`; the NPC's pool index.
    int32_t EnterClientPlayer(SLogicVectorBase pos = {1000, 1000, 0})
    {
        const int32_t index = Enter(HERO, pos);
        Npc(index)->SetPlayerIndex(0);
        Fakes().players->clientPlayer = 0;
        Fakes().players->npc = index;
        return index;
    }

    SNpcSkillList& List(int32_t npcIndex) { return Npc(npcIndex)->GetSkillList(); }

    SLMap* m_map = nullptr;
    TFakeSkillUse m_use{&Journal()};
};
