/*
 * Sets up and tears down the pools behind the script containers, and handles those that need more
 * than a plain allocate or recycle. An interval tree draws on two pools, one for the tree object
 * and one for its nodes, so it is initialised when allocated and released before it is recycled.
 * UnInit and the destructor share ReleasePools, which therefore can run twice.
 */
#include "client/logic/data/SDynamicDataMgr.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/script/IScriptEnv.h"

SDynamicDataMgr::SDynamicDataMgr()
{
    m_intervalNodePool.ClearFlag();
}

SDynamicDataMgr::~SDynamicDataMgr()
{
    ReleasePools();
}

int32_t SDynamicDataMgr::Init()
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr)
    {
        return 0;
    }
    // The height is kept so that a failure in either call below leaves the script stack as it was
    // found.
    int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SDynamicDataMgr")) || // this
        !env->SetGlobalByPath("G_DataMgr"))                         //
    {
        env->SetTop(top);
        return 0;
    }
    m_miniDataMgr.Clear();
    m_complexDataMgr.Clear();
    int32_t result = m_miniPool.Init();
    // The &= runs each Init even after one has failed, and a single 0 makes the result 0.
    result &= m_complexPool.Init();
    result &= m_mapPool.Init();
    result &= m_vectorPool.Init();
    result &= m_intervalTreePool.Init();
    // Trees build an SIntervalNode in each block, their sentinels included, so the block size must
    // follow that struct.
    result &= m_intervalNodePool.Init(static_cast<int32_t>(sizeof(SIntervalNode)), -1);
    result &= m_recommendPool.Init();
    return result;
}

void SDynamicDataMgr::UnInit()
{
    ReleasePools();
}

uint32_t SDynamicDataMgr::DumpMemory(SOutput* stream)
{
    (void)stream;
    return 0;
}

SIntervalTree* SDynamicDataMgr::AllocIntervalTree()
{
    SIntervalTree* tree = m_intervalTreePool.Allocate();
    // A failed tree Init keeps no node block, so only the tree object has to go back.
    if (tree != nullptr && !tree->Init(&m_intervalNodePool))
    {
        m_intervalTreePool.Recycle(tree);
        return nullptr;
    }
    return tree;
}

void SDynamicDataMgr::RecycleMiniDataMgr(SMiniDataMgr* container)
{
    // The module's own container never came from the pool.
    if (container == &m_miniDataMgr)
    {
        return;
    }
    m_miniPool.Recycle(container);
}

void SDynamicDataMgr::RecycleComplexDataMgr(SComplexDataMgr* container)
{
    if (container == &m_complexDataMgr)
    {
        return;
    }
    m_complexPool.Recycle(container);
}

void SDynamicDataMgr::RecycleIntervalTree(SIntervalTree* tree)
{
    // The check comes before Release, which already reads and writes the tree.
    if (!m_intervalTreePool.IsHandedOut(tree))
    {
        return;
    }
    // The tree's destructor frees no nodes, so they must go back while the tree still knows its
    // node pool.
    tree->Release();
    m_intervalTreePool.Recycle(tree);
}

void SDynamicDataMgr::ReleasePools()
{
    // The trees leave their nodes to the node pool, whose pages go at once.
    m_miniPool.ReleaseAll();
    m_complexPool.ReleaseAll();
    m_mapPool.ReleaseAll();
    m_vectorPool.ReleaseAll();
    m_intervalTreePool.ReleaseAll();
    m_intervalNodePool.ReleaseAll();
    m_recommendPool.ReleaseAll();
}
