#pragma once

class IRenderInterface;
class SViewport;

/// What the graphics facade uses of the scene of an open map
/// (`SOctreeSceneManager`): its frame's update and drawing, emptying and destroying it. Render
/// thread only.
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

protected:
    ~IOctreeSceneManager() = default;
};
