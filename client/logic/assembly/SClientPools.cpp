/*
 * Sets up the logic's object pools in a fixed order, counts the slots still taken and releases the
 * pools at the end. The map, object and cell pools and the navigation cache live in one store and
 * are published through their classes' instances, while the other pools are set up by calls to
 * their own classes. SCheckPoolLeaks is the way in for the interface's Shutdown.
 */
#include "client/logic/assembly/SClientPools.h"

#include <memory>

#include "client/logic/assembly/SClientServices.h"

#include "client/logic/combat/SMisslePool.h"
#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SStatusMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/player/SPlayerSet.h"
#include "client/logic/world/SLMapCellPool.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapNavCache.h"
#include "client/logic/world/SObjPool.h"

namespace
{
// The pools the process owns; published through their classes' instances.
struct SPoolStore
{
    SLMapPool maps;
    SObjPool objs;
    SLMapCellPool cells;
    // Held by pointer, unlike the pools above, because Create makes it when needed and the release
    // deletes it.
    std::unique_ptr<SMapNavCache> navCache;
    int32_t slotCounts[SClientPools::POOL_KIND_NUM] = {};
};

SPoolStore& Store()
{
    // Made on first use and kept until the process ends, so the addresses given to SetInstance
    // stay valid.
    static SPoolStore store;
    return store;
}

// Indexed by pool kind, so the order of the texts must follow the kind values.
const char* const LEAK_NAMES[SClientPools::POOL_KIND_NUM] = {
    "gPlayers Index leak : ", "gMaps Index leak : ", "g_Objs Index leak : ",
    "g_Missles Index leak : "};
} // namespace

int32_t SClientPools::Create()
{
    SPoolStore& store = Store();
    // The five fixed pools: a refusal here (one made already) does not stop the start.
    SPlayerSet::InitPool();
    store.slotCounts[POOL_PLAYERS] = SPlayerSet::POOL_SIZE;
    // In place before the maps are initialised and removed only after they are destroyed.
    SClientServices::InstallMapCombat();
    store.maps.Init();
    SLMapPool::SetInstance(&store.maps);
    store.slotCounts[POOL_MAPS] = SLMapPool::MAP_COUNT;
    store.objs.Init();
    SObjPool::SetInstance(&store.objs);
    store.slotCounts[POOL_OBJS] = SObjPool::OBJ_COUNT;
    SMissleSet::InitPool();
    store.slotCounts[POOL_MISSLES] = SMisslePool::MISSLE_COUNT;

    if (!store.cells.Init())
    {
        return 0;
    }
    SLMapCellPool::SetInstance(&store.cells);
    // The NPC parts come before the NPC pool and its services after it; the release undoes the
    // three in reverse order.
    SClientServices::InstallNpcParts();
    if (!SNpcSet::InitPool())
    {
        return 0;
    }
    SClientServices::InstallNpcPoolServices();
    if (!SSkillMgr::InitPool() || !SStatusMgr::InitPool())
    {
        return 0;
    }
    // A cache that already exists is kept and only published again.
    if (store.navCache == nullptr)
    {
        store.navCache.reset(new SMapNavCache());
    }
    SMapNavCache::SetInstance(store.navCache.get());
    return 1;
}

int32_t SClientPools::GetSlotCount(int32_t kind)
{
    // A kind outside the range, such as -1, gives 0 without touching the array.
    return kind >= 0 && kind < POOL_KIND_NUM ? Store().slotCounts[kind] : 0;
}

int32_t SClientPools::GetUsedCount(int32_t kind)
{
    switch (kind)
    {
    case POOL_PLAYERS:
        return SPlayerSet::GetPoolUsedCount();
    case POOL_MAPS:
        return Store().maps.GetUsedCount();
    case POOL_OBJS:
        return Store().objs.GetUsedCount();
    case POOL_MISSLES:
        return SMisslePool::Get().GetUsedCount();
    default:
        return 0;
    }
}

void SClientPools::CheckLeaksAndRelease()
{
    SPoolStore& store = Store();
    // The count has to come before the release, which empties the pools. Without a log it is
    // skipped, but the release still runs.
    if (SGetClientLog() != nullptr)
    {
        for (int32_t kind = 0; kind < POOL_KIND_NUM; ++kind)
        {
            const int32_t taken = GetUsedCount(kind);
            if (taken != 0)
            {
                // With three player slots still taken the line reads "gPlayers Index leak : 3".
                SClientLogPrintf("%s%d", LEAK_NAMES[kind], taken);
            }
        }
    }
    if (store.navCache != nullptr)
    {
        // The contents go first, then the published pointer, then the object, so the instance does
        // not point to a deleted cache.
        store.navCache->ReleaseAll();
        SMapNavCache::SetInstance(nullptr);
        store.navCache.reset();
    }
    SPlayerSet::UnInitPool();
    store.slotCounts[POOL_PLAYERS] = 0;
    store.maps.Destroy();
    store.slotCounts[POOL_MAPS] = 0;
    SClientServices::UninstallMapCombat();
    store.cells.Free();
    SClientServices::UninstallNpcPoolServices();
    SNpcSet::UnInitPool();
    SClientServices::UninstallNpcParts();
    SSkillMgr::UnInitPool();
    SStatusMgr::UnInitPool();
}

void SCheckPoolLeaks()
{
    SClientPools::CheckLeaksAndRelease();
}
