#pragma once

/// What the graphics facade uses of the scene of an open map
/// (`SOctreeSceneManager`): emptying and destroying it. Render thread only.
class IOctreeSceneManager
{
public:
    /// Removes every node and frees the octree.
    virtual void Clear() = 0;
    /// Removes every node, frees the octree and then the object itself.
    virtual void Destroy() = 0;

protected:
    ~IOctreeSceneManager() = default;
};
