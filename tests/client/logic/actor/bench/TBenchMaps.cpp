/*
 * Builds the map environment of a test and installs it in the global slots the logic reads. The
 * constructor readies the pools before maps are loaded, LoadMap takes a slot and initialises it,
 * and the destructor takes the environment down with the maps first.
 */
#include "tests/client/logic/actor/bench/TBenchMaps.h"

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientServices.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicEnv.h"
#include "engine/base/math/SLogicMath.h"

TBenchMaps::TBenchMaps()
{
    EXPECT_EQ(m_cellPool.Init(), 1);
    SLMapCellPool::SetInstance(&m_cellPool);
    // Every map gets the product's combat manager, as the client's own pools give it.
    SClientServices::InstallMapCombat();
    EXPECT_EQ(m_mapPool.Init(), 1);
    SLMapPool::SetInstance(&m_mapPool);
    SMapNavCache::SetInstance(&m_navCache);
    SLogicEnv::Get().logicGraphic = &m_graphic;
    SSetMathUtil(Math());
}

TBenchMaps::~TBenchMaps()
{
    // Maps are destroyed while the cell pool, combat manager and navigation cache are still
    // installed, so their teardown can still reach them.
    m_mapPool.Destroy();
    SClientServices::UninstallMapCombat();
    SLMapPool::SetInstance(nullptr);
    SLMapCellPool::SetInstance(nullptr);
    m_cellPool.Free();
    m_navCache.ReleaseAll();
    SMapNavCache::SetInstance(nullptr);
    SLogicEnv::Get().logicGraphic = nullptr;
    SSetMathUtil(nullptr);
}

TNavigationRecorder& TBenchMaps::UseNavigation()
{
    m_graphic.Navigation = &m_navigation;
    return m_navigation;
}

SLMap* TBenchMaps::LoadMap(int32_t templateId, int32_t level)
{
    const int32_t index = m_mapPool.Require();
    SLMap* map = m_mapPool.GetElement(index);
    if (!map)
        return nullptr;
    if (!map->Init(index, templateId, level, 0, ""))
    {
        // Gives the slot back, so that a failed load does not use up the pool.
        m_mapPool.Release(index);
        return nullptr;
    }
    return map;
}

SLMap* TBenchMaps::EnterClientMap(int32_t templateId)
{
    SLMap* map = LoadMap(templateId);
    // A failed load also forgets the previous client map, as the index returns to -1.
    m_clientMap = map ? map->GetIndex() : -1;
    return map;
}

SLMap* TBenchMaps::ClientMap() const
{
    return m_mapPool.GetElement(m_clientMap);
}

SLogicMath* TBenchMaps::Math()
{
    // Its tables take a while to build and never change: one for the process.
    static SLogicMath* math = []
    {
        // Never deleted, so it stays valid for every bench in the process; the destructor only
        // clears the installed pointer.
        auto* built = new SLogicMath();
        built->Init(65535, 65536, 65536);
        return built;
    }();
    return math;
}
