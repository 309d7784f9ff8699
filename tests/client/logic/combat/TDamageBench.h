#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SCombatDmgHelper.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillUserSelector.h"
#include "client/logic/npc/SNpc.h"
#include "engine/base/math/SLogicMath.h"
#include "tests/client/logic/combat/TCombatBench.h"
#include "tests/client/logic/combat/TSkillBench.h"

// The skill-use operations the damage records ask of NPCs: run distances as
// the test sets them (0 by default), hits into the journal
// ("Npc.OnDamaged(5, 3, 12, 0, 1, 0, 1, 7, 0, 9, 1)").
class TDamageSkillUse : public TFakeSkillUse
{
public:
    explicit TDamageSkillUse(TBenchJournal* journal)
        : TFakeSkillUse(journal), m_damageJournal(journal)
    {
    }

    int32_t GetRunDistDir(int32_t npcIndex, int32_t direction, int32_t mode, int32_t raw) override
    {
        runAsked.push_back({npcIndex, direction, mode, raw});
        auto found = runDist.find(npcIndex);
        return found == runDist.end() ? 0 : found->second;
    }
    void OnDamaged(int32_t npcIndex, int32_t attackerIndex, int32_t damage, int32_t unread,
                   int32_t skillId, int32_t d, int32_t e, int32_t f, int32_t g1, int32_t g2,
                   int32_t h) override
    {
        m_damageJournal->Call("Npc.OnDamaged", npcIndex, attackerIndex, damage, unread, skillId, d,
                              e, f, g1, g2, h);
    }

    std::map<int32_t, int32_t> runDist;
    std::vector<std::vector<int32_t>> runAsked;

private:
    TBenchJournal* m_damageJournal;
};

// Gives the bench the skill template writer of the skill bench.
struct TSkillTables : TSkillBench
{
    using TSkillBench::Cells;
    using TSkillBench::WriteSkills;
};

// A combat on the combat bench with skills: the skill pool and module, the
// skill templates and control data the test names (every control-data file
// 30 frames, done at 40, radius 200, no flags; the test changes the loaded
// data in place), an optional figure table and skill numeric tables, two
// units on side 1 and two on side 2 whose NPCs know every skill at level 1.
// The Lua function TSelTarget(selector, unit) lets user functions select
// targets. Units appear in the journal by id, skills by id.
class TDamageBench : public TCombatBench
{
protected:
    using Rows = std::vector<std::vector<std::string>>;

    void SetUp() override
    {
        TCombatBench::SetUp();
        m_use.Install();
        ASSERT_EQ(SSkillMgr::InitPool(), 1);
        Journal().SetIndexer("SSkill",
                             [](void* skill) { return static_cast<SSkill*>(skill)->GetSkillId(); });
        Script().DeclareTypes(
            {"SSkillUserSelector", "SSkillDamageApplySelector", "SCombatDmgHelper"});
        lua_State* L = Script().Env()->GetLuaState();
        lua_pushcfunction(L, &TDamageBench::SelTargetFromLua); // f
        lua_setglobal(L, "TSelTarget");                        //
    }

    void TearDown() override
    {
        TCombatBench::TearDown();
        SSkillMgr::UnInitPool();
    }

    // Writes the skills (row i is skill i + 1; the numbers of the damage calculation 0 unless
    // named) and a control-data file for each id of
    // `ctrlIds`, the figure rows (figure n + 1 of row n: radius, forward and backward combat
    // run percentages) and the numeric tables given; starts the combat bench and the skill
    // module, opens the combat with two units a side and teaches every NPC every skill.
    void Open(const std::vector<TSkillTables::Cells>& skills, const std::vector<int32_t>& ctrlIds,
              const Rows& figures = {}, const std::map<int32_t, Rows>& numerics = {})
    {
        // Every number the damage calculation reads is named (a column the file lacks reads -1).
        std::vector<TSkillTables::Cells> rows = skills;
        for (TSkillTables::Cells& row : rows)
            for (const char* column :
                 {"skill_attr_npcdamage_percent", "skill_attr_npcdamage_percent_lv_scale",
                  "skill_attr_damage_val_0", "skill_attr_damage_val_1", "skill_attr_damage_val_2",
                  "skill_attr_ministun", "skill_special_flag"})
                row.emplace(column, "0");
        TSkillTables::WriteSkills(rows);
        for (int32_t id : ctrlIds)
            WriteGameFile(
                "settings/skill/data/" + std::to_string(id) + ".sdd",
                std::string("\x00\x00\x00\x00\x1E\x00\x28\x00\xC8\x00\x00\x00\x00\x00", 14));
        if (!figures.empty())
            TWriteTabTable("./settings/npc/npcfigures.txt",
                           {"npc_figure_id", "npc_figure_r", "npc_figure_combatforward_run_p",
                            "npc_figure_combatbackward_run_p"},
                           figures);
        for (const auto& numeric : numerics)
            TWriteTabTable("./settings/skill/numeric_" + std::to_string(numeric.first) + ".txt",
                           {"skill_numeric_param_0", "skill_numeric_param_1",
                            "skill_numeric_param_2", "skill_numeric_param_3",
                            "skill_numeric_param_4"},
                           numeric.second);
        Start();
        ASSERT_EQ(SkillMgr().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&SkillMgr());
        ASSERT_EQ(SkillMgr().AllocateAttr(4), 1);
        Script().Record("G_SkillMgr");
        ASSERT_EQ(Mgr().BeginGen(COMBAT_MAP), 1) << Script().Printed();
        for (int32_t side = 1; side <= 2; ++side)
            for (int32_t pos = 0; pos < 2; ++pos)
            {
                SCombatUnit* unit = Mgr().GenCombatUnit(FIGHTER, 1, side);
                ASSERT_NE(unit, nullptr);
                ASSERT_EQ(Mgr().ChgCombatUnit(side, pos, unit, 1), 1);
                for (SNpc* npc : {unit->GetCurNpc(), unit->GetPreNpc()})
                {
                    for (size_t id = 1; id <= skills.size(); ++id)
                    {
                        if (!npc->GetSkillList().FindSkill(int32_t(id)))
                        {
                            ASSERT_EQ(npc->GetSkillList().AddSkill(int32_t(id), 1), 1);
                        }
                    }
                }
            }
        Journal().Clear();
    }

    SSkillMgr& SkillMgr() { return Net().Modules().GetSkillMgr(); }
    SCombatUnit* Unit(int32_t side, int32_t pos) { return Mgr().GetCombatUnitByPos(side, pos); }
    // Skill `id` of the unit's pre-calculation NPC / current NPC.
    static SSkill* PreSkill(SCombatUnit* unit, int32_t id)
    {
        return unit->GetPreNpc()->GetSkillList().FindSkill(id);
    }
    static SSkill* CurSkill(SCombatUnit* unit, int32_t id)
    {
        return unit->GetCurNpc()->GetSkillList().FindSkill(id);
    }
    // The loaded control data of skill `id`.
    SSkillDDData* Ctrl(int32_t id) { return PreSkill(Unit(1, 0), id)->GetCtrlData(); }
    // Both NPCs of the unit show figure `figure`.
    static void ShowFigure(SCombatUnit* unit, uint32_t figure)
    {
        unit->GetCurNpc()->SetSyncState(3, figure);
        unit->GetPreNpc()->SetSyncState(3, figure);
    }

    TDamageSkillUse m_use{&Journal()};

private:
    static void* ObjectAt(lua_State* L, int index)
    {
        return lua_isuserdata(L, index) ? *static_cast<void**>(lua_touserdata(L, index)) : nullptr;
    }

    // TSelTarget(selector, unit): SSkillUserSelector::SelTarget. Pushes nothing.
    static int SelTargetFromLua(lua_State* L)
    {
        auto* selector = static_cast<SSkillUserSelector*>(ObjectAt(L, 1));
        if (selector)
            selector->SelTarget(static_cast<SCombatUnit*>(ObjectAt(L, 2)));
        return 0;
    }
};
