#pragma once

#include <cstdint>

/// The scene's time as the graphics facade keeps it: the frame's scaled step and the running
/// time, the pause, the frame counter, the slow motions the effects ask for and the settling
/// time after a map switch. Render thread only.
class ISceneClock
{
public:
    /// Nonzero while the scene is paused.
    virtual int32_t IsScenePaused() const = 0;
    /// The frame's scaled time step in seconds (frame seconds times the global time scale).
    virtual float GetSceneDelta() const = 0;
    /// Asks for a global slow motion of `seconds` at `scale` (the facade keeps at most five).
    virtual void AddSceneTimeDilation(float seconds, float scale) = 0;
    /// The scaled running time in seconds (the sum of the scaled frame steps); 0 without time.
    virtual float GetSceneTotalTime() = 0;
    /// The scaled running time wrapped to return to 0 every 1800 seconds; 0 without time.
    virtual float GetSceneWrappedTime() = 0;
    /// The graphics frame counter.
    virtual uint32_t GetSceneFrameCounter() = 0;
    /// The seconds left of the facade's settling time after a map switch (0 when none): skinned
    /// characters draw nothing while it runs.
    virtual float GetScenePostSwitchTime() = 0;

protected:
    ~ISceneClock() = default;
};
