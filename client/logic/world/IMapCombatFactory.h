#pragma once

#include <memory>

class IMapCombatMgr;

/// Makes the combat manager every map owns, whose behaviour lives in the layer above the maps.
/// The composition root installs it in the logic's environment before the map pool is made
/// and removes it after the pool is gone; a map made without it has no combat manager. Logic
/// thread only.
class IMapCombatFactory
{
public:
    virtual ~IMapCombatFactory() = default;

    /// A new, idle combat manager, not yet reset to a map.
    virtual std::unique_ptr<IMapCombatMgr> MakeCombatMgr() = 0;
};

/// The installed factory, null while none is.
IMapCombatFactory* SGetMapCombatFactory();
