#pragma once

#include <cstdint>

class ICameraAction;
class INavigation;
class IOctreeSceneManager;
class SGraphicObject;
struct SVector3;

/// The facade's map slots as the scene sees them: the current and the loaded map, each slot's
/// map, scene and navigation, the conversions between world and logic coordinates, what a
/// map reports when its load ends, the facade's nodes by id and the ground under a particle.
/// Render thread, except where a function says otherwise.
class ISceneMapSlots
{
public:
    /// The scene node the facade knows under `nodeId` (borrowed), or null.
    virtual SGraphicObject* FindSceneNode(int32_t nodeId) = 0;
    /// The current map object (borrowed) while it is loaded, else null.
    virtual SGraphicObject* GetLoadedSceneMap() = 0;
    /// The current map slot's map object (borrowed), loaded or not, or null when the slot is
    /// empty; any thread.
    virtual SGraphicObject* GetCurrentSceneMap() = 0;
    /// Destroys a dynamic scene node by id: out of the facade's node maps and of its scene.
    virtual void DestroySceneNodeById(int32_t nodeId) = 0;
    /// Whether a particle at `point` hits the ground: 1 with the hit point and the surface's
    /// unit normal written, else 0 with both untouched.
    virtual int32_t QueryParticleHit(const SVector3& point, SVector3* hitPoint,
                                     SVector3* normal) = 0;
    /// The current map's conversions between world and logic coordinates (x, -z, y) through its
    /// navigation: integral (truncated) or float; the float ones copy their input without a map.
    virtual void WorldToLogicPos(const SVector3& world, int32_t* logic) = 0;
    virtual void WorldToLogicPosF(const SVector3& world, float* logic) = 0;
    virtual void LogicToWorldPos(const int32_t* logic, SVector3* world) = 0;
    virtual void LogicToWorldPosF(const float* logic, SVector3* world) = 0;
    /// The number of map slots, and the scene and navigation of slot `index` (borrowed; either
    /// may be null).
    virtual uint32_t GetSceneMapSlotCount() = 0;
    virtual IOctreeSceneManager* GetSlotSceneManager(uint32_t index) = 0;
    virtual INavigation* GetSlotNavigation(uint32_t index) = 0;
    /// The navigation of the current map slot (borrowed), or null.
    virtual INavigation* GetCurrentSceneNavigation() = 0;
    /// The scene of the current map slot (borrowed), or null.
    virtual IOctreeSceneManager* GetCurrentSceneManager() = 0;
    /// The map object of slot `index` (borrowed), loaded or not, or null.
    virtual SGraphicObject* GetSlotSceneMap(uint32_t /*index*/) = 0;
    /// A map's load has ended (whatever its result): the facade reports it to the logic (the
    /// callback record, the callback at once, or with on-demand download its own check).
    virtual void ReportSceneMapLoaded(SGraphicObject* /*map*/) = 0;
    /// Binds the facade's camera tracks to the loaded maps (acts once).
    virtual void BindSceneMapCurves() = 0;
    /// A loaded map's global lighting: the facade keeps `mode` and `colour` and hands the colour
    /// and (x, y, z, 0) of `vector` to its graphics adapter, when it has one.
    virtual void ApplySceneMapGlobalLight(uint32_t /*mode*/, uint32_t /*colour*/,
                                          const SVector3& /*vector*/) = 0;
    /// The facade's camera track `curveName` of map `mapName` (borrowed), or null.
    virtual ICameraAction* GetSceneMapCurve(const char* /*mapName*/, const char* /*curveName*/) = 0;

protected:
    ~ISceneMapSlots() = default;
};
