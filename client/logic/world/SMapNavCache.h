#pragma once

#include <cstdint>

#include "client/logic/world/SMapTemplateSet.h"

class INavigation;

/// The navigation of every map template, loaded on first use and kept for
/// the whole run: entry t - 1 for template id t (1 to SMAP_CFG_COUNT). The
/// cache holds one reference of each navigation; map geometries borrow them.
/// The core makes one and publishes it with SetInstance. Logic thread only.
class SMapNavCache
{
public:
    /// An empty cache.
    SMapNavCache();
    /// Releases every navigation.
    ~SMapNavCache();
    SMapNavCache(const SMapNavCache&) = delete;
    SMapNavCache& operator=(const SMapNavCache&) = delete;

    /// The navigation of the template (borrowed), null outside 1 .. SMAP_CFG_COUNT or when none
    /// is cached.
    INavigation* Get(int32_t templateId) const;
    /// Makes `navigation` (the caller's reference passes to the cache; null: none) the entry of
    /// the template, releasing the one it replaces; nothing outside 1 .. SMAP_CFG_COUNT.
    void Set(int32_t templateId, INavigation* navigation);
    /// Releases every navigation and empties every entry.
    void ReleaseAll();

    /// The process's cache, or null while none is set.
    static SMapNavCache* GetInstance();
    /// Makes `cache` (not owned; null: none) the process's cache.
    static void SetInstance(SMapNavCache* cache);

private:
    INavigation* m_entries[SMAP_CFG_COUNT] = {}; // one reference each
};

/// The process's collision cache of the map templates (SMapNavCache::GetInstance), or null.
SMapNavCache* SGetMapNavCache();
