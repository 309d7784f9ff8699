/*
 * Keeps one navigation pointer per map template in a fixed array and owns a reference to each. The
 * process-wide instance pointer beside it is only stored and handed out, not freed here.
 */
#include "client/logic/world/SMapNavCache.h"

#include "engine/sceneapi/INavigation.h"

namespace
{
SMapNavCache* g_cache = nullptr;
} // namespace

SMapNavCache::SMapNavCache() = default;

SMapNavCache::~SMapNavCache()
{
    ReleaseAll();
}

INavigation* SMapNavCache::Get(int32_t templateId) const
{
    if (templateId < 1 || templateId > SMAP_CFG_COUNT)
        return nullptr;
    return m_entries[templateId - 1];
}

void SMapNavCache::Set(int32_t templateId, INavigation* navigation)
{
    if (templateId < 1 || templateId > SMAP_CFG_COUNT)
        return;
    INavigation* old = m_entries[templateId - 1];
    m_entries[templateId - 1] = navigation;
    // Released after the store: the same navigation set again keeps one reference.
    if (old)
        old->Release();
}

void SMapNavCache::ReleaseAll()
{
    // The entry is taken by reference so that nulling it reaches the array; the destructor's call
    // after an explicit one then finds nothing left to release.
    for (INavigation*& entry : m_entries)
    {
        if (entry)
            entry->Release();
        entry = nullptr;
    }
}

SMapNavCache* SMapNavCache::GetInstance()
{
    return g_cache;
}

void SMapNavCache::SetInstance(SMapNavCache* cache)
{
    g_cache = cache;
}

SMapNavCache* SGetMapNavCache()
{
    return SMapNavCache::GetInstance();
}
