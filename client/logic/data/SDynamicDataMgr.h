#pragma once

#include <cstdint>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/data/SComplexDataMgr.h"
#include "client/logic/data/SDataContainerPool.h"
#include "client/logic/data/SDataMapMgr.h"
#include "client/logic/data/SDataVectorMgr.h"
#include "client/logic/data/SIntervalTree.h"
#include "client/logic/data/SItemRecommendTree.h"
#include "client/logic/data/SMiniDataMgr.h"
#include "engine/base/core/SFixedMemPool.h"

/// The logic module that hands script data containers out of pools and takes
/// them back, published to Lua as `G_DataMgr`. It also owns one mini and one
/// complex container of its own, which are never given back. A container is
/// given back only to the recycle method of its own kind. Main thread only.
class SDynamicDataMgr : public IClientLogicModule
{
public:
    SDynamicDataMgr();
    /// Releases the pools as UnInit does.
    ~SDynamicDataMgr() override;
    SDynamicDataMgr(const SDynamicDataMgr&) = delete;
    SDynamicDataMgr& operator=(const SDynamicDataMgr&) = delete;

    /// Publishes the module as the global G_DataMgr (type "SDynamicDataMgr") of the logic's
    /// script environment, empties its own two containers and sets up the seven pools; 1, or 0
    /// without an environment, when publishing fails or a pool was set up already.
    int32_t Init() override;
    /// Finishes every container still handed out and frees every page of the pools; objects
    /// scripts still hold are gone.
    void UnInit() override;
    /// Writes nothing; returns 0.
    uint32_t DumpMemory(SOutput* stream) override;

    /// An empty container from its pool; null when the pool cannot supply one.
    SMiniDataMgr* AllocateMiniDataMgr() { return m_miniPool.Allocate(); }
    /// An empty container from its pool; null when the pool cannot supply one.
    SComplexDataMgr* AllocateComplexDataMgr() { return m_complexPool.Allocate(); }
    /// An empty map from its pool; null when the pool cannot supply one.
    SDataMapMgr* AllocateMapMgr() { return m_mapPool.Allocate(); }
    /// An empty list from its pool; null when the pool cannot supply one.
    SDataVectorMgr* AllocateVectorMgr() { return m_vectorPool.Allocate(); }
    /// An empty interval tree from its pool, its sentinels from the node pool; null when either
    /// pool cannot supply them.
    SIntervalTree* AllocIntervalTree();
    /// An empty score tree from its pool; null when the pool cannot supply one.
    SItemRecommendTree* AllocIRecommendTree() { return m_recommendPool.Allocate(); }

    /// Frees the container's records and gives it back; nothing for null or the module's own.
    void RecycleMiniDataMgr(SMiniDataMgr* container);
    /// Frees the container's records and gives it back; nothing for null or the module's own.
    void RecycleComplexDataMgr(SComplexDataMgr* container);
    /// Frees the map and its sorted copy and gives it back; nothing for null.
    void RecycleMapMgr(SDataMapMgr* container) { m_mapPool.Recycle(container); }
    /// Frees the list and gives it back; nothing for null.
    void RecycleVectorMgr(SDataVectorMgr* container) { m_vectorPool.Recycle(container); }
    /// Gives every node of the tree, its sentinels and the tree back; nothing for null.
    void RecycleIntervalTree(SIntervalTree* tree);
    /// Removes every score and item and gives the tree back; nothing for null.
    void RecycleIRecommendTree(SItemRecommendTree* tree) { m_recommendPool.Recycle(tree); }

    /// The module's own mini container.
    SMiniDataMgr* GetMiniDataMgr() { return &m_miniDataMgr; }
    /// The module's own complex container.
    SComplexDataMgr* GetComplexDataMgr() { return &m_complexDataMgr; }

private:
    void ReleasePools();

    SDataContainerPool<SMiniDataMgr> m_miniPool;
    SMiniDataMgr m_miniDataMgr;
    SDataContainerPool<SComplexDataMgr> m_complexPool;
    SComplexDataMgr m_complexDataMgr;
    SDataContainerPool<SDataMapMgr> m_mapPool;
    SDataContainerPool<SDataVectorMgr> m_vectorPool;
    SDataContainerPool<SIntervalTree> m_intervalTreePool;
    SFixedMemPool m_intervalNodePool; // the nodes of every interval tree
    SDataContainerPool<SItemRecommendTree> m_recommendPool;
};

/// The dynamic data module of the core's container, or null while no container is set.
SDynamicDataMgr* SGetDynamicDataMgr();
