#pragma once

#include <cstdint>

class IOctreeSceneManager;

/// What the vegetation batches read of the facade each frame: whether the
/// current quality row draws vegetation, whether the current map is loaded,
/// the total time and the current map's scene. Render thread only.
class IRoseBatchHost
{
public:
    /// The current quality row's `RenderVegetation`.
    virtual int32_t IsVegetationOn() = 0;
    /// 1 while a current map exists and is loaded.
    virtual int32_t IsCurrentMapLoaded() = 0;
    /// The facade's scaled total time in seconds.
    virtual float GetSceneTotalTime() = 0;
    /// The current map's scene (borrowed), or null.
    virtual IOctreeSceneManager* GetCurrentSceneManager() = 0;

protected:
    ~IRoseBatchHost() = default;
};
