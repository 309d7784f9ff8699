#pragma once

#include <cstdint>

class IAdapter;
class IMeshEdgePass;
class IShadowProject;
class SEngineCapabilityTable;
class SProject;

/// What the scene asks of the graphics device and the post processor: the quality table, the
/// scene view's size, the timed screen blur and the motion blur, the projector list, the
/// shadow projector and the outline pass. Render thread only.
class ISceneDevice
{
public:
    /// The render quality table with its current level.
    virtual SEngineCapabilityTable& GetQualityTable() = 0;
    /// Starts a timed screen blur of the post processor: its mode, the hold time, the fade-out
    /// and the fade-in (seconds), each fade with its enable flag.
    virtual void BeginFuzzy(int32_t mode, float holdTime, float fadeOutTime, int32_t fadeOut,
                            float fadeInTime, int32_t fadeIn) = 0;
    /// The screen-size factor of screen-constant and UI effects.
    virtual float GetScreenSizeFactor() = 0;
    /// The scene view's size in pixels.
    virtual void GetSceneScreenSize(float* width, float* height) = 0;
    /// Switches the post processor's motion blur on at `strength` (held to its maximum); its
    /// restart flag is set when the blur was off.
    virtual void ApplySceneMotionBlur(float /*strength*/) = 0;
    /// Switches the post processor's motion blur off at strength 0.
    virtual void StopSceneMotionBlur() = 0;
    /// A free projector index of the facade's projector list, or -1 when none is free.
    virtual int32_t AllocSceneProjector() = 0;
    /// Marks the index as in use.
    virtual void ActivateSceneProjector(int32_t /*index*/) = 0;
    /// Hands the index back.
    virtual void FreeSceneProjector(int32_t /*index*/) = 0;
    /// The projector at the index (borrowed), or null at or beyond the list's end.
    virtual SProject* GetSceneProjector(int32_t /*index*/) = 0;
    /// The extra setting of the post processor's screen blur.
    virtual void SetSceneFuzzyExtra(float /*value*/) = 0;
    /// The facade's shadow projector (borrowed), or null.
    virtual IShadowProject* GetSceneShadowProject() = 0;
    /// The facade's outline pass (borrowed), or null.
    virtual IMeshEdgePass* GetSceneEdgePass() = 0;
    /// The graphics device's capability at `index` (the adapter's capability indices), or 0
    /// without a device.
    virtual uint32_t GetSceneDeviceCap(uint32_t index) = 0;
    /// Sets the device's global (rim-light) colour to `argb`, or with `restore` to the facade's
    /// own; nothing without a device.
    virtual void SetSceneGlobalColor(uint32_t argb, int32_t restore) = 0;
    /// The graphics device (borrowed), or null while the facade has none.
    virtual IAdapter* GetSceneAdapter() = 0;
    /// The size in pixels of the facade's off-screen targets.
    virtual void GetSceneOffscreenSize(uint32_t* width, uint32_t* height) = 0;

protected:
    ~ISceneDevice() = default;
};
