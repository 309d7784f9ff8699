#pragma once

#include <cstdint>

/// What a map (SLMap) asks of the combat manager it owns: the map resets it when it is loaded,
/// ticks it with itself, stops a loaded combat and releases it when it unloads. The manager's
/// own operations live in the layer above the maps; a map reaches only these. Logic thread only.
class IMapCombatMgr
{
public:
    virtual ~IMapCombatMgr() = default;

    /// The owning map `parentMap` was loaded; the manager's answer (1, or 0 when it was
    /// prepared before).
    virtual int32_t Reset(int32_t parentMap) = 0;
    /// The owning map unloads: the combat scripts' farewell, a loaded combat unloaded and the
    /// manager's own NPCs destroyed.
    virtual void Release() = 0;
    /// One tick of the owning map.
    virtual void Tick() = 0;
    /// Unloads a loaded combat and restores the world scene.
    virtual void Stop() = 0;
    /// 1 while no combat is loaded, else 0.
    virtual int32_t IsNull() const = 0;
};
