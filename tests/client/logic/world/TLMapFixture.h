#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapCellPool.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TNoRepresentUnitServices.h"
#include "tests/client/logic/support/TToluaTypes.h"
#include "tests/client/logic/world/TWorldCfgFixture.h"
#include "tests/client/logic/world/TWorldFakes.h"

// The world tables of the maps written at test time, the cell and map pools,
// recording fakes of the modules around the maps and a "Client" script
// environment whose callbacks append to the global `Calls`.
class TLMapFixture : public TWorldCfgFixture
{
protected:
    void SetUp() override
    {
        TWorldCfgFixture::SetUp();
        // A map's combat manager holds effect units; a test's own unit fake, made with the
        // fixture, stays in place.
        SLogicEnv& env = SLogicEnv::Get();
        if (env.representUnitServices == nullptr)
            env.representUnitServices = &m_noUnits;
        ASSERT_EQ(m_cellPool.Init(), 1);
        SLMapCellPool::SetInstance(&m_cellPool);
        // Every map gets the product's combat manager, as the client's own pools give it.
        SClientServices::InstallMapCombat();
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
        SClientServices::UninstallMapCombat();
        if (SLogicEnv::Get().representUnitServices == &m_noUnits)
            SLogicEnv::Get().representUnitServices = nullptr;
        SLMapPool::SetInstance(nullptr);
        SLMapCellPool::SetInstance(nullptr);
        m_cellPool.Free();
        SSetMathUtil(nullptr);
        TWorldCfgFixture::TearDown();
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
    TNoRepresentUnitServices m_noUnits;
};
