#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

class IRenderInterface;
class IVolume;
class SGraphicObject;
class SRosePusherGrid;
struct SSceneHost;
class SViewport;

/// What the graphics facade uses of the scene of an open map
/// (`SOctreeSceneManager`): its frame's update and drawing, its nodes, emptying and destroying
/// it, and the map-wide settings its operations reach. Render thread only.
class IOctreeSceneManager
{
public:
    /// The frame's step of every node, by `seconds` of world time.
    virtual void Update(float seconds) = 0;
    /// Draws the scene through the view (its camera's matrices are set on the interface).
    virtual void Render(IRenderInterface* renderInterface, SViewport* view) = 0;
    /// Removes every node and frees the octree.
    virtual void Clear() = 0;
    /// Removes every node, frees the octree and then the object itself.
    virtual void Destroy() = 0;
    /// The facade's parts the scene was made with (borrowed), or null: its nodes work with them
    /// unless they were handed their own.
    virtual const SSceneHost* GetSceneHost() const = 0;
    /// Files the node in the scene with a reference of the scene's; 0 when it is refused.
    virtual int32_t AddSceneNode(SGraphicObject* node) = 0;
    /// Takes the node out of the scene and drops the scene's reference.
    virtual void RemoveSceneNode(SGraphicObject* node) = 0;
    /// Files a placed node anew after it moved.
    virtual void ReplaceNode(SGraphicObject* node) = 0;
    /// The environment volume containing the world point (fog and ambience switch to it), or null.
    virtual IVolume* UpdateVolumeAt(const SVector3& point) = 0;
    /// Applies the current volume's fog at once, without blending.
    virtual void UseVolumeFogImmediately() = 0;
    /// Loads the named effect as the ambient weather; null clears it.
    virtual void SetAmbientWeather(const char* effectName) = 0;
    /// Stores the name (null: empty) as the weather effect.
    virtual void SetWeathEffect(const char* effectName) = 0;
    /// The map's music.
    virtual void PlayMapMusic(int32_t value, float fadeSeconds) = 0;
    virtual void StopMapMusic(int32_t value, float fadeSeconds) = 0;
    /// The grid of the spheres that push grass aside (borrowed), or null.
    virtual SRosePusherGrid* GetPusherGrid() = 0;

protected:
    ~IOctreeSceneManager() = default;
};
