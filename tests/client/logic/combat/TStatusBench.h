#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/combat/SNpcStatusList.h"
#include "client/logic/combat/SStatus.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/combat/SStatusPool.h"
#include "client/logic/npc/SNpc.h"
#include "tests/client/logic/combat/TSkillBench.h"

// A bench test of the status module: the skill bench with the status pool
// started (and released at the end), the status table written from rows of
// named cells over defaults, the status module initialised with the recorded
// script tables StatusEnv and OnStatusEvent (OnDlyAction is recorded by the
// bench), statuses named in the journal by their instance id
// ("SStatus#-1000"), and C++ actions that the Lua hooks can run by name
// (`TAction('clear')`).
class TStatusBench : public TSkillBench
{
protected:
    // Every event enabled.
    static constexpr const char* ALL_EVENTS = "131071";

    void SetUp() override
    {
        TSkillBench::SetUp();
        ASSERT_EQ(SStatusMgr::InitPool(), 1);
        Journal().SetIndexer(
            "SStatus", [](void* status)
            { return static_cast<int32_t>(static_cast<SStatus*>(status)->GetID()); });
        Journal().SetIndexer("SCombatUnit", [](void*) { return 0; });
    }

    void TearDown() override
    {
        TSkillBench::TearDown();
        SStatusMgr::UnInitPool();
    }

    SStatusMgr& Statuses() { return Net().Modules().GetStatusMgr(); }

    // The status table: template i + 1 of row i. A cell a row does not name has its default:
    // lifetime -1 (never ends), every event, no OnTime mode, group 100 + template id (no
    // conflicts), an icon, no process bar; 0 elsewhere.
    static void WriteStatuses(const std::vector<Cells>& rows)
    {
        const std::vector<std::string> columns{"status_id",
                                               "status_name",
                                               "status_persist",
                                               "status_event_mask",
                                               "status_precond",
                                               "status_time_triggertime",
                                               "status_time_trigger_param",
                                               "status_group",
                                               "status_level",
                                               "status_category_0",
                                               "status_category_1",
                                               "status_category_2",
                                               "status_pilecount",
                                               "status_replace",
                                               "status_share",
                                               "status_offline",
                                               "status_dead",
                                               "status_sync",
                                               "status_save",
                                               "status_extra_param_0",
                                               "status_extra_param_1",
                                               "status_extra_param_2",
                                               "status_icon",
                                               "status_icon_text",
                                               "status_icon_textcolor",
                                               "status_desc",
                                               "status_custom_desc",
                                               "status_desc_paramaffect",
                                               "status_body_efid_0",
                                               "status_body_efid_1",
                                               "status_body_efid_2",
                                               "status_body_efid_3",
                                               "status_body_efid_4",
                                               "status_processbar",
                                               "status_value",
                                               "status_destroy_ef",
                                               "status_attr_type"};
        std::vector<std::vector<std::string>> cells;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const std::string id = std::to_string(i + 1);
            const Cells defaults{{"status_id", id},
                                 {"status_name", "status" + id},
                                 {"status_persist", "-1"},
                                 {"status_event_mask", ALL_EVENTS},
                                 {"status_time_triggertime", "2"},
                                 {"status_group", std::to_string(100 + i + 1)},
                                 {"status_icon", "icon" + id},
                                 {"status_processbar", "-1"}};
            std::vector<std::string> line;
            for (const std::string& column : columns)
            {
                auto cell = rows[i].find(column);
                auto fallback = defaults.find(column);
                line.push_back(cell != rows[i].end()        ? cell->second
                               : fallback != defaults.end() ? fallback->second
                                                            : "0");
            }
            cells.push_back(line);
        }
        TWriteTabTable("./settings/skill/status.txt", columns, cells);
    }

    // Writes the statuses and starts the skill bench (which loads every table), then
    // initialises the status module and records its script tables; the journal is emptied.
    void StartStatuses(const std::vector<Cells>& statuses, TMapRow map = TMapRow())
    {
        WriteStatuses(statuses);
        Start({{{"skill_attr_target", "3"}}}, map);
        Script().DeclareTypes({"SStatusMgr"});
        ASSERT_EQ(Statuses().Init(), 1) << Script().Printed();
        SClientServices::InstallModuleServices(&Statuses());
        Script().Record("StatusEnv");
        Script().Record("OnStatusEvent");
        RegisterActions();
        Journal().Clear();
    }

    SNpcStatusList& StatusList(int32_t npcIndex) { return Npc(npcIndex)->GetStatusList(); }

    // The lines of the journal that start with one of the prefixes (all of them without one).
    std::vector<std::string> Events(const std::vector<std::string>& prefixes = {
                                        "StatusEnv", "OnStatusEvent", "OnDlyAction"})
    {
        std::vector<std::string> lines;
        for (const std::string& line : Journal().Take())
        {
            for (const std::string& prefix : prefixes)
            {
                if (line.compare(0, prefix.size(), prefix) == 0)
                {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    // The instance ids of the statuses of a list, removed ones included, in list order.
    std::vector<int32_t> Ids(int32_t npcIndex)
    {
        std::vector<int32_t> ids;
        SNpcStatusList& list = StatusList(npcIndex);
        list.BeginInterator();
        while (SStatus* status = list.NextIterator())
            ids.push_back(static_cast<int32_t>(status->GetID()));
        return ids;
    }

    // `TAction(name)` in a Lua hook runs the action of that name.
    std::map<std::string, std::function<void()>> actions;

private:
    static int RunAction(lua_State* L)
    {
        auto* bench = static_cast<TStatusBench*>(lua_touserdata(L, lua_upvalueindex(1)));
        const char* name = lua_tostring(L, 1);
        auto action = bench->actions.find(name ? name : "");
        if (action != bench->actions.end())
            action->second();
        return 0;
    }

    void RegisterActions()
    {
        lua_State* L = Script().Env()->GetLuaState();
        lua_pushlightuserdata(L, this);     // bench
        lua_pushcclosure(L, &RunAction, 1); // function
        lua_setglobal(L, "TAction");        //
    }
};
