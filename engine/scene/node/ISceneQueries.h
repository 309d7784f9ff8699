#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

class SCorona;
class SLight;
class SSceneNode;
struct SCheckResult;

/// What the scene's own nodes, cameras, lights and sky ask of the scene of an open map
/// (`SOctreeSceneManager`): picking, cover from above, making and finding nodes, the light of a
/// point, the fog the volumes set and the coronas. Reached from the scene the facade hands out
/// (a dynamic cast of it); a scene that is not one answers nothing. Render thread only.
class ISceneQueries
{
public:
    /// The world's reach on every axis.
    static constexpr float WORLD_EXTENT = 262144.0f;

    /// The hits of the segment among the nodes that accept `flags` (not `excluded`): the list
    /// (most recent first), or only the nearest when asked; the caller deletes it. Null without
    /// hits.
    virtual SCheckResult* Pick(const SVector3& start, const SVector3& end, uint32_t flags,
                               SSceneNode* excluded) = 0;
    /// 1 when a ray from far above down to `point` hits anything.
    virtual int32_t IsCoveredFromAbove(const SVector3& point) = 0;
    /// Makes a node of the class, places it and returns it (the scene holds it), or null.
    virtual SSceneNode* CreateSceneNode(const char* className) = 0;
    /// The node of the id (borrowed), or null.
    virtual SSceneNode* FindSceneNode(uint32_t id) const = 0;
    /// The light (borrowed) that lights `point` best, or null.
    virtual SLight* FindLightAt(const SVector3& point) = 0;
    /// The scene's fog as the environment volumes set it: on, colour, start and end.
    virtual uint32_t IsFogOn() const = 0;
    virtual uint32_t GetFogColor() const = 0;
    virtual float GetFogStart() const = 0;
    virtual float GetFogEnd() const = 0;
    /// The coronas of the scene.
    virtual SCorona& GetCorona() = 0;

protected:
    ~ISceneQueries() = default;
};
