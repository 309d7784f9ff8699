#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SMapSet.h"
#include "tests/client/logic/support/TScriptLoader.h"
#include "tests/client/logic/world/TLMapFixture.h"

// A trap row: its position, where it leads (a map or an instance group) and its style.
struct TTrapRow
{
    int32_t x = 0, y = 0, z = 0;
    int32_t mapId = 0;
    int32_t insChoice = 0;
    int32_t style = -1;
};

// An instance group row: its order, its own map, its map count and the ids of its first
// sub-maps (the other entries are 0). Entry j's description is "d<group>_<j>".
struct TGroupRow
{
    int32_t order = 1;
    int32_t mapId = 0;
    int32_t mapCount = 0;
    std::vector<int32_t> subMaps;
};

// The map script the module runs: every event it raises is logged into the
// journal, shared with the recording fakes, as one line. `CurMap` is kept out
// of the globals table so that each store to it is seen; objects are named by
// TObj ("map<template>", "player", "nil").
inline const char* TMapSetScript()
{
    return "local function log(text) TLog(text) end\n"
           "OnMapEvent = {\n"
           "  PreMapLoad = function() log('PreMapLoad') end,\n"
           "  RmvTabImage = function(n) log('RmvTabImage ' .. n) end,\n"
           "  OnMapReload = function(res, npcs, traps, prev)\n"
           "    log('OnMapReload ' .. res .. ' [' .. table.concat(npcs, ',') .. '] [' ..\n"
           "        table.concat(traps, ',') .. '] ' .. prev) end,\n"
           "  StopTimer = function(n) log('StopTimer ' .. n) end,\n"
           "  CloseVs = function() log('CloseVs') end,\n"
           "  LoadMapFailed = function(res, id) log('LoadMapFailed \\'' .. res .. '\\' ' .. id) "
           "end }\n"
           "OnTaskEvent = { OnSwitchShortcut = function(b) log('OnSwitchShortcut ' .. b) end }\n"
           "OnInstanceEvent = { CancelRwd = function() log('CancelRwd') end }\n"
           "OnPlayerEvent = { HideActivityMsg = function() log('HideActivityMsg') end }\n"
           "UserFunc = { [7] = function(map, player)\n"
           "  log('UserFunc7 ' .. TObj(map) .. ' ' .. TObj(player)) end }\n"
           "ResNames = {}\n"
           "G_MapSet = {\n"
           "  Init = function(self) log('G_MapSet:Init ' .. tostring(self == G_MapSet)) end,\n"
           "  OnExit = function(self) log('G_MapSet:OnExit ' .. tostring(self == G_MapSet)) end,\n"
           "  TimeTrigger1FPS = function(self) log('G_MapSet:TimeTrigger1FPS') end,\n"
           "  OnInitDirector = function(self, map) log('OnInitDirector ' .. TObj(map)) end,\n"
           "  OnUnitDirector = function(self, map) log('OnUnitDirector ' .. TObj(map)) end,\n"
           "  GetMapRes = function(self, id, a, b)\n"
           "    log('GetMapRes ' .. id .. ' ' .. a .. ' ' .. b); return ResNames[id] end }\n"
           "GrabSlot = false\n"
           "Tolvek.GlobalModiMode = function(on)\n"
           "  if on == 1 and GrabSlot then GrabSlot = false; TTakeSlot() end end\n"
           "local shadow = {}\n"
           "setmetatable(_G, {\n"
           "  __index = function(t, k) if k == 'CurMap' then return shadow.CurMap end end,\n"
           "  __newindex = function(t, k, v)\n"
           "    if k == 'CurMap' then shadow.CurMap = v; log('CurMap ' .. TObj(v))\n"
           "    else rawset(t, k, v) end end })\n";
}

// The world of TLMapFixture with the map module's script and tables: trap
// tables, the instance choice table, a tick scheduler, and the script
// functions TLog (journal line), TObj (object name) and TTakeSlot (takes a
// map pool slot).
class TMapSetFixture : public TLMapFixture
{
protected:
    static constexpr const char* MAP_SCRIPT = "./scripts/map/tvk_mapset.lua";

    void SetUp() override
    {
        TLMapFixture::SetUp();
        SSetTimeTaskScheduler(&m_scheduler);
        lua_State* L = m_env.Env()->GetLuaState();
        TDeclareToluaTypes(L, {"SMapSet", "SPlayer"});
        Register(L, "TLog", &TMapSetFixture::LogFn);
        Register(L, "TObj", &TMapSetFixture::ObjFn);
        Register(L, "TTakeSlot", &TMapSetFixture::TakeSlotFn);
        m_loader.Chunks[MAP_SCRIPT] = TMapSetScript();
        m_env.Env()->SetScriptLoader(&m_loader);
    }

    void TearDown() override
    {
        m_env.Env()->SetScriptLoader(nullptr);
        SSetTimeTaskScheduler(nullptr);
        TLMapFixture::TearDown();
    }

    // The trap table of map `mapId`.
    void WriteTraps(int32_t mapId, const std::vector<TTrapRow>& traps)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const TTrapRow& t : traps)
        {
            ++id;
            rows.push_back({Num(id), "0", Num(t.x), Num(t.y), Num(t.z), "10", Num(t.mapId),
                            Num(t.insChoice), Num(t.style)});
        }
        WriteTable("settings/map/trap/" + Num(mapId) + ".txt",
                   {"map_trap_id", "map_trap_shape", "map_trap_x", "map_trap_y", "map_trap_z",
                    "map_trap_traprange", "map_trap_map_id", "map_trap_inschoice_id",
                    "map_trap_style"},
                   rows);
    }

    // The instance choice table: group g is row g - 1.
    void WriteGroups(const std::vector<TGroupRow>& groups)
    {
        std::vector<std::string> header{"instance_choice_group_id", "instance_choice_group_order",
                                        "instance_choice_group_mapid",
                                        "instance_choice_group_mapcount"};
        for (int32_t j = 0; j < SInstanceChoice::ENTRY_COUNT; ++j)
        {
            header.push_back("instance_choice_map_id" + Num(j) + "_lv0");
            header.push_back("instance_choice_map_desc" + Num(j));
        }
        std::vector<std::vector<std::string>> rows;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            const TGroupRow& group = groups[g];
            std::vector<std::string> row{Num(int32_t(g) + 1), Num(group.order), Num(group.mapId),
                                         Num(group.mapCount)};
            for (int32_t j = 0; j < SInstanceChoice::ENTRY_COUNT; ++j)
            {
                const size_t k = size_t(j);
                row.push_back(Num(k < group.subMaps.size() ? group.subMaps[k] : 0));
                row.push_back("d" + Num(int32_t(g) + 1) + "_" + Num(j));
            }
            rows.push_back(row);
        }
        WriteTable("settings/map/instancechoice.txt", header, rows);
        m_withGroups = true;
    }

    // Registers and loads the templates, the per-map tables and (when written) the instance
    // choice, and takes their readers.
    void LoadWorld()
    {
        if (m_withGroups)
        {
            ASSERT_EQ(
                m_registry->Register("InstanceChoice", SInstanceChoiceCreator::GetInstance(), 0),
                1);
        }
        LoadTables();
        if (m_withGroups)
        {
            ASSERT_EQ(
                STakeClientCfgReader("InstanceChoice", &SGetClientCfgReaders()->instanceChoice), 1);
        }
    }

    // The name TObj gives an object pointer.
    std::string Name(const void* object)
    {
        if (object == &m_players.record)
            return "player";
        for (int32_t i = 0; i < 64; ++i)
        {
            const SLMap* map = m_mapPool.GetElement(i);
            if (map && map == object)
                return "map" + Num(map->GetTemplateID());
        }
        return "?";
    }

    // The journal from line `first` on.
    std::vector<std::string> From(size_t first) const
    {
        return first < m_journal.size()
                   ? std::vector<std::string>(m_journal.begin() + long(first), m_journal.end())
                   : std::vector<std::string>();
    }

    STimeTaskScheduler m_scheduler;
    TScriptLoader m_loader;
    TFakeRepresentScenceServices m_scene{&m_journal};
    SMapSet m_mapSet;
    bool m_withGroups = false;
    int32_t m_grabbed = -1;

private:
    void Register(lua_State* L, const char* name, lua_CFunction fn)
    {
        lua_pushlightuserdata(L, this); // self
        lua_pushcclosure(L, fn, 1);     // fn
        lua_setglobal(L, name);         //
    }
    static TMapSetFixture* Self(lua_State* L)
    {
        return static_cast<TMapSetFixture*>(lua_touserdata(L, lua_upvalueindex(1)));
    }
    static int LogFn(lua_State* L)
    {
        Self(L)->m_journal.push_back(luaL_checkstring(L, 1));
        return 0;
    }
    static int ObjFn(lua_State* L)
    {
        if (lua_isnil(L, 1))
        {
            lua_pushstring(L, "nil");
            return 1;
        }
        const void* object = lua_isuserdata(L, 1) && !lua_islightuserdata(L, 1)
                                 ? *static_cast<void**>(lua_touserdata(L, 1))
                                 : nullptr;
        lua_pushstring(L, Self(L)->Name(object).c_str());
        return 1;
    }
    static int TakeSlotFn(lua_State* L)
    {
        Self(L)->m_grabbed = Self(L)->m_mapPool.Require();
        return 0;
    }
};
