#pragma once

#include <cstdint>

class ICameraAction;
class ILightMap;

/// What the graphics facade uses of a map (`SMap`, the resource of an open map slot). Its load
/// state is the resource's own (SGraphicObject). Render thread only.
class IMap
{
public:
    /// 1 when the resources the map needs to be shown are ready (on-demand download).
    virtual int32_t IsResourcesReady() = 0;
    /// 1 while the map's camera-action player plays an action.
    virtual int32_t IsCameraActionPlayerBusy() = 0;
    /// Stops the camera-action player (it may hand the camera back to the controller first).
    virtual void StopCameraActionPlayer() = 0;
    /// The camera action the player runs (borrowed), or null.
    virtual ICameraAction* GetRunningCameraAction() = 0;
    /// Advances the map's camera actions by `seconds`.
    virtual void UpdateCameraActions(float seconds) = 0;
    /// The curve hooks; they do nothing in this program.
    virtual void LoadMapCurve(const char* curveName) = 0;
    virtual void UnLoadMapCurve(const char* curveName) = 0;
    /// The light map of `index` (borrowed), or null: none, or not loaded yet (its load is then
    /// started or advanced).
    virtual ILightMap* GetLightMap(int32_t index) = 0;

protected:
    ~IMap() = default;
};
