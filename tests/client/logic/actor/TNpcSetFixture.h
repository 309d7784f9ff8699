#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/INpcHeadServices.h"
#include "client/logic/services/INpcSkillListServices.h"
#include "client/logic/services/INpcStatusListServices.h"
#include "tests/client/logic/actor/bench/TActorBench.h"

// Recording fakes of the NPC's parts that their own tests run for real (the AI,
// the head display, the skill and status lists). Calls that matter for an
// order go to the bench's journal ("SkillList.AddSkill(3, 5, 1)"); the steps
// that run on every update are only counted per NPC.
class TFakeNpcAI : public INpcAIServices
{
public:
    explicit TFakeNpcAI(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcAIServices = this;
    }
    ~TFakeNpcAI() override { SLogicEnv::Get().npcAIServices = nullptr; }
    void Init(int32_t) override {}
    void LoadTemplate(int32_t npcIndex, int32_t aiType) override
    {
        m_journal->Call("NpcAI.LoadTemplate", npcIndex, aiType);
    }
    void Step(int32_t npcIndex) override { ++steps[npcIndex]; }
    void OnRevive(int32_t npcIndex) override { m_journal->Call("NpcAI.OnRevive", npcIndex); }
    void Release(int32_t) override {}
    void SendInterActEvent(int32_t npcIndex, int32_t fromIndex, int32_t a, int32_t b, int32_t c,
                           int32_t d, int32_t e) override
    {
        m_journal->Call("NpcAI.SendInterActEvent", npcIndex, fromIndex, a, b, c, d, e);
    }
    void OnDeath(int32_t npcIndex, int32_t killerIndex) override
    {
        m_journal->Call("NpcAI.OnDeath", npcIndex, killerIndex);
    }

    std::map<int32_t, int32_t> steps;

private:
    TBenchJournal* m_journal;
};

class TFakeNpcHead : public INpcHeadServices
{
public:
    explicit TFakeNpcHead(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcHeadServices = this;
    }
    ~TFakeNpcHead() override { SLogicEnv::Get().npcHeadServices = nullptr; }
    void OnNpcCommonUpdate(int32_t npcIndex) override
    {
        m_journal->Call("NpcHead.OnNpcCommonUpdate", npcIndex);
    }
    int32_t IsHideCandidate(int32_t npcIndex) override
    {
        return hideCandidates.count(npcIndex) ? 1 : 0;
    }
    void ShowBloodInfo(int32_t, int32_t) override {}
    void RefreshAfterCombatInfo(int32_t) override {}

    std::set<int32_t> hideCandidates;

private:
    TBenchJournal* m_journal;
};

class TFakeSkillList : public INpcSkillListServices
{
public:
    explicit TFakeSkillList(TBenchJournal* journal) : m_journal(journal)
    {
        SLogicEnv::Get().npcSkillListServices = this;
    }
    ~TFakeSkillList() override { SLogicEnv::Get().npcSkillListServices = nullptr; }
    void AddSkill(int32_t npcIndex, int32_t skillId, int32_t level) override
    {
        m_journal->Call("SkillList.AddSkill", npcIndex, skillId, level);
    }
    int32_t GetAttrChangeGuard() const override { return guard; }
    void CopyFrom(int32_t npcIndex, int32_t sourceIndex) override
    {
        m_journal->Call("SkillList.CopyFrom", npcIndex, sourceIndex);
    }

    int32_t guard = 0;

private:
    TBenchJournal* m_journal;
};

class TFakeStatusList : public INpcStatusListServices
{
public:
    TFakeStatusList() { SLogicEnv::Get().npcStatusListServices = this; }
    ~TFakeStatusList() override { SLogicEnv::Get().npcStatusListServices = nullptr; }
    void Init(int32_t) override {}
    void Step(int32_t npcIndex) override { ++steps[npcIndex]; }
    void Release(int32_t) override {}
    void CopyStatusesFrom(int32_t, int32_t) override {}

    std::map<int32_t, int32_t> steps;
};

// A bench test of the NPC module: the NPC pool started (and shut down at the
// end), the part fakes installed, NPC objects named in the journal by their
// pool index, and helpers for the NPC template table and the module's start.
class TNpcSetFixture : public TActorBench
{
protected:
    using Cells = std::map<std::string, std::string>;

    void SetUp() override
    {
        TActorBench::SetUp();
        SetUpNpcParts();
    }

    void TearDown() override
    {
        SClientServices::UninstallNpcPoolServices();
        SNpcSet::UnInitPool();
        SClientServices::UninstallNpcParts();
        TActorBench::TearDown();
    }

    // The bench's parts with the NPC pool and the part fakes (see TActorBench::SetUpParts).
    void SetUpParts()
    {
        TActorBench::SetUpParts();
        SetUpNpcParts();
    }
    void TakeDownParts()
    {
        SClientServices::UninstallNpcPoolServices();
        SNpcSet::UnInitPool();
        SClientServices::UninstallNpcParts();
        TActorBench::TakeDownParts();
    }

    SNpcSet& Set() { return Net().Modules().GetNpcSet(); }
    static SNpcPool& Pool() { return SNpcPool::Get(); }
    static SNpc* Npc(int32_t index) { return SNpcPool::Get().GetValidNpc(index); }

    // Makes `npc` the own player's NPC (own player 0).
    void MakeOwn(SNpc* npc)
    {
        npc->SetPlayerIndex(0);
        Fakes().players->clientPlayer = 0;
        Fakes().players->validPlayers = {0};
        Fakes().players->npc = npc->GetPoolIndex();
    }

    // The NPC template table: row t - 1 is template t; each row names its cells, the others
    // hold 0 (an empty cell would read -1).
    static void WriteNpcTemplates(const std::vector<Cells>& rows)
    {
        std::vector<std::string> columns{"npcta_id"};
        for (const Cells& row : rows)
            for (const auto& cell : row)
                if (std::find(columns.begin(), columns.end(), cell.first) == columns.end())
                    columns.push_back(cell.first);
        std::vector<std::vector<std::string>> cells;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            std::vector<std::string> line{std::to_string(i + 1)};
            for (size_t c = 1; c < columns.size(); ++c)
            {
                auto cell = rows[i].find(columns[c]);
                line.push_back(cell == rows[i].end() ? "0" : cell->second);
            }
            cells.push_back(line);
        }
        TWriteTabTable("./settings/npc/npctemplate.txt", columns, cells);
    }

    // The NPC scripts: the preload file and AI scripts 1 .. aiScripts.
    static void WriteScripts(int32_t aiScripts)
    {
        WriteGameFile("scripts/npc/preload_c.lua", "Preloaded = (Preloaded or 0) + 1\n");
        for (int32_t i = 1; i <= aiScripts; ++i)
            WriteGameFile("scripts/npc/ai/" + std::to_string(i) + "_c.lua",
                          "AiLoaded = (AiLoaded or '') .. '" + std::to_string(i) + "'\n");
    }

    // Writes the scripts and the configuration, loads the tables and starts the module; the
    // journal is emptied afterwards.
    void StartSet(int32_t aiNum = 1)
    {
        WriteScripts(3);
        WriteIni("./settings/npc/npccfg.ini", "NpcCommonVar",
                 {{"npc_max_ai_num", std::to_string(aiNum)}, {"npc_relax_interval", "3000"}});
        LoadTables();
        Script().Returns("G_NpcSet.ScriptInit", "1");
        ASSERT_EQ(Set().Init(), 1) << Script().Printed();
        Journal().Clear();
    }

    // The NPC pool started and the part fakes emptied and installed.
    void SetUpNpcParts()
    {
        SClientServices::InstallNpcParts();
        ASSERT_EQ(SNpcSet::InitPool(), 1);
        SClientServices::InstallNpcPoolServices();
        m_ai.steps.clear();
        m_head.hideCandidates.clear();
        m_skills.guard = 0;
        m_statuses.steps.clear();
        // The pool installs the real AI; these tests record its calls instead.
        SLogicEnv::Get().npcAIServices = &m_ai;
        // Likewise the head display: its own tests call the NPCs.
        SLogicEnv::Get().npcHeadServices = &m_head;
        SLogicEnv::Get().npcSkillListServices = &m_skills;
        SLogicEnv::Get().npcStatusListServices = &m_statuses;
        Journal().SetIndexer("SNpc",
                             [](void* npc) { return static_cast<SNpc*>(npc)->GetPoolIndex(); });
    }

    TFakeNpcAI m_ai{&Journal()};
    TFakeNpcHead m_head{&Journal()};
    TFakeSkillList m_skills{&Journal()};
    TFakeStatusList m_statuses;
};
