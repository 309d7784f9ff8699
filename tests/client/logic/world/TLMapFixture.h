#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/config/SClientCfgReaders.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCellPool.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"
#include "tests/client/logic/world/TWorldFakes.h"

// A map template row with the columns the logic map reads.
struct TMapRow
{
    int32_t width = SLMap::CELL_SIZE;
    int32_t height = SLMap::CELL_SIZE;
    int32_t type = 0;
    int32_t isInstance = 0;
    int32_t cate = 0;
    int32_t flags = 0;
    int32_t directorNpc = 0;
    int32_t directorUse = 0;
    int32_t parent = 0;
    int32_t activity = 0;
    int32_t reviveDetail = 0;
    int32_t leaveFunc = 0;
    std::string swapMusic = "music";
    // Normal, hero and nightmare fight ids, five each.
    std::vector<int32_t> fights = std::vector<int32_t>(15, 0);
    std::vector<int32_t> skillLimits = std::vector<int32_t>(5, 0);
};

// A spawn table row.
struct TSpawnRow
{
    int32_t objType = 0;
    int32_t objId = 0;
    int32_t lv = 1;
    int32_t x = 1000, y = 2000, z = 0;
    int32_t dir = 0;
    int32_t range = 0;
    int32_t count = 1;
    int32_t lvLimit = -1;
    int32_t lvLimitMax = -1;
    std::string name;
    int32_t initDisable = 0;
    int32_t autoReborn = 1;
    int32_t camp = 0;
    int32_t flag = 0;
    int32_t style = 2;
};

// The world tables of the maps written at test time, the cell and map pools,
// recording fakes of the modules around the maps and a "Client" script
// environment whose callbacks append to the global `Calls`.
class TLMapFixture : public TWorldCfgFixture
{
protected:
    void SetUp() override
    {
        TWorldCfgFixture::SetUp();
        ASSERT_EQ(m_cellPool.Init(), 1);
        SLMapCellPool::SetInstance(&m_cellPool);
        ASSERT_EQ(m_mapPool.Init(), 1);
        SLMapPool::SetInstance(&m_mapPool);
        TDeclareToluaTypes(m_env.Env()->GetLuaState(), {"SLMap", "SNpc"});
        m_env.Run("Calls = ''\n"
                  "local function log(text) Calls = Calls .. text .. ';' end\n"
                  "OnMapEvent = {\n"
                  "  OnSpecialFlagsChg = function(...) log('OnSpecialFlagsChg' .. select('#', "
                  "...)) end,\n"
                  "  OnBossDead = function(...) log('OnBossDead' .. select('#', ...)) end }\n"
                  "G_MapSet = {\n"
                  "  OnInitDirector = function(self, map)\n"
                  "    log('OnInitDirector' .. tostring(self == G_MapSet)); LastMap = map end,\n"
                  "  OnUnitDirector = function(self, map)\n"
                  "    log('OnUnitDirector' .. tostring(self == G_MapSet)); LastMap = map end }\n"
                  "UserFunc = { [7] = function(npc) log('UserFunc7'); LastNpc = npc end }\n");
    }

    void TearDown() override
    {
        m_mapPool.Destroy();
        SLMapPool::SetInstance(nullptr);
        SLMapCellPool::SetInstance(nullptr);
        m_cellPool.Free();
        SSetMathUtil(nullptr);
        TWorldCfgFixture::TearDown();
    }

    static std::string Num(int32_t value) { return std::to_string(value); }

    // The map template table: row t - 1 is template t.
    void WriteTemplates(const std::vector<TMapRow>& maps)
    {
        std::vector<std::string> header{"map_id",
                                        "map_name",
                                        "map_res_name",
                                        "map_width",
                                        "map_hight",
                                        "map_cate",
                                        "map_type",
                                        "map_isinstance",
                                        "map_instance_director_npc_id",
                                        "map_instance_director_useplace",
                                        "map_flags",
                                        "map_activity_autochg_id",
                                        "map_parent_id",
                                        "map_user_revive_detail",
                                        "map_leave_rp_func",
                                        "map_swap_music"};
        for (int32_t n = 0; n < 5; ++n)
            header.push_back("map_skill_limit_cate_" + Num(n));
        for (const char* level : {"", "hero_", "nightmare_"})
            for (int32_t n = 0; n < 5; ++n)
                header.push_back(std::string("map_instance_") + level + "fight_" + Num(n));
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < maps.size(); ++i)
        {
            const TMapRow& m = maps[i];
            std::vector<std::string> row{Num(int32_t(i) + 1),
                                         "map" + Num(int32_t(i) + 1),
                                         "scene" + Num(int32_t(i) + 1),
                                         Num(m.width),
                                         Num(m.height),
                                         Num(m.cate),
                                         Num(m.type),
                                         Num(m.isInstance),
                                         Num(m.directorNpc),
                                         Num(m.directorUse),
                                         Num(m.flags),
                                         Num(m.activity),
                                         Num(m.parent),
                                         Num(m.reviveDetail),
                                         Num(m.leaveFunc),
                                         m.swapMusic};
            for (int32_t value : m.skillLimits)
                row.push_back(Num(value));
            for (int32_t value : m.fights)
                row.push_back(Num(value));
            rows.push_back(row);
        }
        WriteTable("settings/map/maptemplate.txt", header, rows);
    }

    // The spawn table of map `mapId`.
    void WriteSpawns(int32_t mapId, const std::vector<TSpawnRow>& spawns)
    {
        std::vector<std::vector<std::string>> rows;
        int32_t id = 0;
        for (const TSpawnRow& s : spawns)
        {
            rows.push_back({Num(++id),
                            Num(s.objType),
                            Num(s.objId),
                            Num(s.lv),
                            Num(s.x),
                            Num(s.y),
                            Num(s.z),
                            Num(s.dir),
                            "0",
                            "0",
                            Num(s.range),
                            Num(s.count),
                            Num(s.lvLimit),
                            Num(s.lvLimitMax),
                            "0",
                            s.name,
                            Num(s.initDisable),
                            Num(s.autoReborn),
                            "0",
                            Num(s.camp),
                            Num(s.flag),
                            Num(s.style)});
        }
        WriteTable("settings/map/spawn/" + Num(mapId) + ".txt",
                   {"map_spawn_id",
                    "map_spawn_objtype",
                    "map_spawn_objid",
                    "map_spawn_lv",
                    "map_spawn_x",
                    "map_spawn_y",
                    "map_spawn_z",
                    "map_spawn_dir",
                    "map_spawn_rol",
                    "map_spawn_pitch",
                    "map_spawn_range",
                    "map_spawn_count",
                    "map_spawn_instance_lv_limit",
                    "map_spawn_instance_lv_limit_max",
                    "map_spawn_lvoffset",
                    "map_spawn_name",
                    "map_spawn_initdisable",
                    "map_spawn_autoreborn",
                    "map_spawn_moviestay",
                    "map_spawn_camp",
                    "map_spawn_flag",
                    "map_spawn_style"},
                   rows);
    }

    // Registers the template table and every per-map family with a file, loads them and takes
    // their readers into the core's record.
    void LoadTables()
    {
        ASSERT_EQ(m_registry->Register("MapTemplate", SMapTemplateSetCreator::GetInstance(), 0), 1);
        ASSERT_EQ(SGlobalRegMapSpawnCfg(), 1);
        ASSERT_EQ(SGlobalRegMapTrapCfg(), 1);
        ASSERT_EQ(SGlobalRegMapReviveCfg(), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1);
        SClientCfgReaders* readers = SGetClientCfgReaders();
        ASSERT_EQ(STakeClientCfgReader("MapTemplate", &readers->mapTemplate), 1);
        SFetchMapSpawnCfgs(readers->mapSpawn, &readers->taken);
        SFetchMapTrapCfgs(readers->mapTrap, &readers->taken);
        SFetchMapReviveCfgs(readers->mapRevive, &readers->taken);
    }

    // The templates alone, loaded.
    void LoadTemplates(const std::vector<TMapRow>& maps)
    {
        WriteTemplates(maps);
        LoadTables();
    }

    // A map taken from the pool and loaded with template `templateId`; null when it failed.
    SLMap* LoadMap(int32_t templateId, int32_t level = 0)
    {
        const int32_t index = m_mapPool.Require();
        EXPECT_GE(index, 0);
        SLMap* map = m_mapPool.GetElement(index);
        if (!map || !map->Init(index, templateId, level, 0, ""))
            return nullptr;
        return map;
    }

    std::vector<std::string> m_journal;
    TClientScriptEnv m_env;
    TFakeNpcServices m_npcs{&m_journal};
    TFakePlayerServices m_players{&m_journal};
    TFakePlayerCtrServices m_control{&m_journal};
    TFakeMissleServices m_missiles{&m_journal};
    TFakeMovieSceneServices m_movies{&m_journal};
    SLMapCellPool m_cellPool;
    SLMapPool m_mapPool;
};
