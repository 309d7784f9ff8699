#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class IAudioSystem;
class INavigation;

/// The facade's record of an action played on a bare scene node.
struct SSceneNodeActionRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    uint32_t node = 0;
    char name[NAME_SIZE] = {};
    int32_t loop = 0;
    int32_t value = 0;
    int32_t kind = 2;
    float rate = 1.0f;
    int32_t slot = 0;
    float blend = 0.5f;
    int32_t reserved[4] = {};
};

/// The facade's record of an effect played over the UI; its scale is set afterwards.
struct SUiEffectRecord
{
    static constexpr int32_t NAME_SIZE = 64;
    char name[NAME_SIZE] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t flag = 1;
    int32_t value = 0;
};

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

    // The NPC representation: bare scene nodes and its effects over the UI.
    virtual void SetSceneNodeVisible(uint32_t node, int32_t visible, int32_t a, int32_t ms)
    {
        (void)node, (void)visible, (void)a, (void)ms;
    }
    virtual void SetAnimationRes(uint32_t node, const char* res) { (void)node, (void)res; }
    virtual void PlaySceneNodeAction(const SSceneNodeActionRecord& record) { (void)record; }
    virtual void PlayFacialAction(uint32_t node, const char* name, int32_t a, int32_t b,
                                  float rate)
    {
        (void)node, (void)name, (void)a, (void)b, (void)rate;
    }
    virtual void SceneNodeAttach(uint32_t node, const char* part, const char* res)
    {
        (void)node, (void)part, (void)res;
    }
    virtual void SceneNodeDetach(uint32_t node, const char* part) { (void)node, (void)part; }
    /// Plays the effect of the record over the UI; its handle, -1 when none plays.
    virtual int32_t PlayUiEffectRecord(const SUiEffectRecord& record)
    {
        (void)record;
        return -1;
    }
    virtual void StopUiEffect(int32_t handle) { (void)handle; }
    virtual void SetUiEffectScale(int32_t handle, int32_t percent) { (void)handle, (void)percent; }
    /// PlayUiEffect with the effect turned by `angle` degrees.
    virtual int32_t PlayUiEffectRotated(const char* name, int32_t x, int32_t y, int32_t angle,
                                        int32_t scale)
    {
        (void)angle;
        return PlayUiEffect(name, x, y, scale);
    }
    /// Shakes the camera for `ms` with the strengths `a`, `b` and the frequency `c`.
    virtual void ShakeCamera(int32_t ms, int32_t a, int32_t b, int32_t c)
    {
        (void)ms, (void)a, (void)b, (void)c;
    }
    /// The view angle in degrees (-180 to 180) from `from` toward `to` as the camera sees it; 0
    /// when unknown.
    virtual int32_t GetViewAngleToTarget(const SLogicVectorBase& from, const SLogicVectorBase& to)
    {
        (void)from, (void)to;
        return 0;
    }
};
