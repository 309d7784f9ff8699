#pragma once

#include <cstdint>

class IAudioSystem;
class INavigation;

/// The calls of the graphics facade that the logic makes: the time scale of
/// the tick scheduler, the debug lines of the frame statistics, the
/// navigation data of the maps and the audio system of the world objects'
/// sounds.
/// The core connects it to the graphics facade; logic thread only.
class ILogicGraphic
{
public:
    virtual ~ILogicGraphic() = default;

    /// Lets the graphics time run at `scale` times real time.
    virtual void SetTimeDeltaDilation(float scale) = 0;
    /// Sets the playback rate of the sounds.
    virtual void SetSoundPlayRate(float rate) = 0;
    /// Hands over one debug text line numbered `line`; it shows nothing.
    virtual void ReservedSlot178(int32_t line, const char* text) = 0;
    /// Loads the navigation (".Nav") of the map scene `resName` at once; `size` is the map's
    /// width | height << 32 in logic units, `out` an integer passed in as 0. The navigation
    /// with one reference for the caller, or null when the scene has none.
    virtual INavigation* LoadNavigation(const char* resName, int32_t* out, uint64_t size,
                                        int32_t flags) = 0;
    /// Creates an animated scene node and returns its id (a represent id), -1 when it cannot.
    virtual int32_t CreateAnimation(int32_t flags)
    {
        (void)flags;
        return -1;
    }
    /// Destroys the scene node of the id.
    virtual void DestroySceneNode(int32_t id) { (void)id; }
    /// The facade's audio system (borrowed), null when there is none.
    virtual IAudioSystem* GetAudioSystem() { return nullptr; }

    // Around a combat.
    /// The size of the main view into the outs; both 0 when unknown.
    virtual void GetViewportSize(int32_t* width, int32_t* height)
    {
        *width = 0;
        *height = 0;
    }
    /// Plays the effect `name` over the UI centred at (x, y) at `scale` percent; its handle, -1
    /// for an empty name or when none plays.
    virtual int32_t PlayUiEffect(const char* name, int32_t x, int32_t y, int32_t scale)
    {
        (void)name, (void)x, (void)y, (void)scale;
        return -1;
    }
    virtual void ClearAttackBillboard() {}
    /// Lets a paused scene and its camera move go on.
    virtual void GoOnScene() {}
    virtual void GoOnMoveCamera() {}

    // The game camera, the scene and the frame, driven by the player control.
    /// The facade's event callback, called on the logic thread with its object and an event
    /// code (1: the map is loaded); null removes it.
    using SGraphicCallBack = void (*)(void* object, int32_t event);
    virtual void SetGraphicCallBackFun(SGraphicCallBack callback, void* object)
    {
        (void)callback, (void)object;
    }
    virtual void SetCurrentViewDistance(int32_t index, float distance)
    {
        (void)index, (void)distance;
    }
    /// Focuses the camera on the represent unit (-1: none).
    virtual void SetViewFocus(int32_t unit) { (void)unit; }
    virtual void SetCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d, int32_t e)
    {
        (void)model, (void)ms, (void)c, (void)d, (void)e;
    }
    virtual void SetCameraCurveModelMaxOffsetAngle(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        (void)a, (void)b, (void)c, (void)d;
    }
    virtual void ChangeViewDistance(int32_t distance, int32_t ms) { (void)distance, (void)ms; }
    virtual void ClearFreeControlOffsetAngle(float angle) { (void)angle; }
    /// Moves the camera relative to its focus over `ms`.
    virtual void ChangeRelativePos(int32_t x, int32_t y, int32_t z, int32_t ms)
    {
        (void)x, (void)y, (void)z, (void)ms;
    }
    virtual void ChangeRelativeRot(int32_t pitch, int32_t yaw, int32_t rol, int32_t ms)
    {
        (void)pitch, (void)yaw, (void)rol, (void)ms;
    }
    virtual void ForceLoadResource(const char* name, int32_t flag) { (void)name, (void)flag; }
    virtual void PauseScene(int32_t flag) { (void)flag; }
    virtual void SetSceneRenderEnable(int32_t on) { (void)on; }
    virtual void SetSceneNodeFixedHeadInfoHeight(int32_t a, int32_t b, int32_t c)
    {
        (void)a, (void)b, (void)c;
    }
    virtual void SetOnlyDynamicObjRender(int32_t on, uint32_t colour) { (void)on, (void)colour; }
    virtual void ChangeEffectProgress(uint32_t effectId, int32_t ms, float progress)
    {
        (void)effectId, (void)ms, (void)progress;
    }
    /// Only stores the flags.
    virtual void SetLogFlags(int32_t flags) { (void)flags; }
    virtual void EnableUiFrameLimit(int32_t on) { (void)on; }
};
