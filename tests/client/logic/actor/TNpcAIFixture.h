#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/ai/SNpcAI.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcAIServices.h"
#include "tests/client/logic/actor/TNpcSetFixture.h"

// The NPC AI on the bench: the real AI installed in place of the recording
// fake, the script table NpcAi recorded ("NpcAi:OnTimeTrigger(3, SNpc#5,
// 42)"), npc_max_ai_num 5, maps 1 and 2 with revive points in map 1, and these
// templates (all normal NPCs but 4):
//   1 AI type 3 (AI parameter 19: 41);  2 AI type 3 with the fast flag 0x20;  3 no AI;
//   4 a player NPC whose template names AI type 3;  5 AI type 3 with flag 0x8;
//   6 a negative AI type with flag 0x2000000.
class TNpcAIFixture : public TNpcSetFixture
{
protected:
    static constexpr int32_t AI_TYPE = 3;
    // Revive points of map 1: 1 on the map, 2 with a negative coordinate.
    static constexpr int32_t POINT_ON_MAP = 1;
    static constexpr int32_t POINT_NEGATIVE = 2;
    static constexpr int32_t POINT_MISSING = 9;

    void SetUp() override
    {
        TNpcSetFixture::SetUp();
        SLogicEnv::Get().npcAIServices = &SNpcAIServices::Get();
        Script().Record("NpcAi");
        WriteNpcTemplates(
            {{{"npcta_type", "1"}, {"npcta_aitype", "3"}, {"npcta_ai_param_19", "41"}},
             {{"npcta_type", "1"}, {"npcta_aitype", "3"}, {"npcta_server_aiflags", "32"}},
             {{"npcta_type", "1"}, {"npcta_aitype", "0"}},
             {{"npcta_type", "0"}, {"npcta_aitype", "3"}},
             {{"npcta_type", "1"}, {"npcta_aitype", "3"}, {"npcta_server_aiflags", "8"}},
             {{"npcta_type", "1"}, {"npcta_aitype", "-2"}, {"npcta_server_aiflags", "33554432"}}});
        TMapRow row;
        row.width = 2 * SLMap::CELL_SIZE;
        row.height = 2 * SLMap::CELL_SIZE;
        WriteTemplates({row, row});
        WritePoints(1, {{3000, 4000, 0, 0}, {-5, 100, 0, 0}});
        TWriteTabTable("./settings/npc/npcfigures.txt",
                       {"npc_figure_id", "npc_figure_res", "npc_figure_r",
                        "npc_figure_run_distance", "npc_figure_walk_distance",
                        "npc_figure_runback_distance", "npc_figure_walkback_distance"},
                       {{"1", "body", "50", "30", "20", "15", "10"}});
        WriteMoreTables();
        StartSet(5);
        m_map = Maps().LoadMap(1)->GetIndex();
        m_other = Maps().LoadMap(2)->GetIndex();
    }

    void TearDown() override
    {
        TNpcSetFixture::TearDown();
        m_actions.clear();
    }

    // The tables a derived fixture adds (or rewrites) before the NPC module starts.
    virtual void WriteMoreTables() {}

    // An NPC of `templateId` in map 1 (or `map`) with serial `serial` (0: a client serial); the
    // journal is emptied.
    SNpc* Enter(int32_t templateId, uint32_t serial = 0, int32_t map = -1)
    {
        const int32_t index = Set().CreateNpcInMap(
            templateId, 1, map < 0 ? m_map : map, {1000, 2000, 0}, 0, serial, 0, 0, "", 0, 0, 0, 1);
        EXPECT_GE(index, 0);
        Journal().Clear();
        return Npc(index);
    }

    // `npc` with figure 1 (radius 50, run 30 and walk 20 units a frame) and full speeds, so
    // that it can run.
    static SNpc* Runner(SNpc* npc)
    {
        npc->SetSyncState(3, 1);
        npc->SetActAccPercent(100);
        npc->SetCompoundAttr(SNpc::CA_RUNSPEED, 3, 100);
        npc->SetCompoundAttr(SNpc::CA_WALKSPEED, 3, 100);
        return npc;
    }

    // Takes the NPC out of its map into map 2.
    void MoveToOtherMap(SNpc* npc)
    {
        Set().RemoveScriptNpc(npc->GetPoolIndex());
        ASSERT_EQ(Set().AddScriptNpc(npc->GetPoolIndex(), m_other, {1000, 2000, 0}), 1);
        Journal().Clear();
    }

    static std::string Self(const SNpc* npc)
    {
        return "SNpc#" + std::to_string(npc->GetPoolIndex());
    }

    // "NpcAi:<event>(3, SNpc#i, <args>)" of the AI of `npc`.
    static std::string Event(const SNpc* npc, const std::string& event,
                             const std::string& args = "")
    {
        return "NpcAi:" + event + "(" + std::to_string(AI_TYPE) + ", " + Self(npc) +
               (args.empty() ? "" : ", " + args) + ")";
    }

    // The journal lines that start with "NpcAi:", taken.
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events = Journal().Matching("NpcAi:");
        Journal().Clear();
        return events;
    }

    // Runs `updates` updates of the NPC; the AI tick counts after which a journal line starting
    // with `prefix` was written (once per line).
    std::vector<uint32_t> TicksOf(SNpc* npc, int32_t updates, const std::string& prefix)
    {
        std::vector<uint32_t> ticks;
        Journal().Clear();
        for (int32_t i = 0; i < updates; ++i)
        {
            npc->TimeTrigger20FPS();
            for (size_t n = Journal().Matching(prefix).size(); n > 0; --n)
                ticks.push_back(npc->GetAICtrl().GetTickCount());
            Journal().Clear();
        }
        return ticks;
    }

    // The Lua global `name` runs `action` when a script calls it.
    void BindAction(const char* name, std::function<void()> action)
    {
        m_actions.push_back(std::make_unique<std::function<void()>>(std::move(action)));
        lua_State* L = Script().Env()->GetLuaState();
        lua_pushstring(L, name);                           // name
        lua_pushlightuserdata(L, m_actions.back().get());  // name action
        lua_pushcclosure(L, &TNpcAIFixture::RunAction, 1); // name closure
        lua_rawset(L, LUA_GLOBALSINDEX);                   //
    }

    int32_t m_map = -1;
    int32_t m_other = -1;

private:
    static int RunAction(lua_State* L)
    {
        (*static_cast<std::function<void()>*>(lua_touserdata(L, lua_upvalueindex(1))))();
        return 0;
    }

    std::vector<std::unique_ptr<std::function<void()>>> m_actions;
};
