#pragma once

#include <cstdint>

#include "engine/graphic/facade/SGraphicInitInfo.h"

class IAudioSystem;
class IUiRenderer;

/// The graphics facade as the application host drives it: start-up, the
/// audio system and the UI renderer it hands out, the render quality, the
/// render thread's tick and the logic's drain of the callback ring, and the
/// switches of the application's life cycle. Implemented by SGraphic; the
/// facade's other operations join it as their modules come.
///
/// Threads: as SGraphic says of each operation (Init and Tick on the render
/// thread, or on the one thread when unthreaded; ProcessCallbacks on the
/// logic thread; the rest from any thread).
class IGraphic
{
public:
    /// Brings up the device and the render-side singletons; 1, or 0 on failure.
    virtual int32_t Init(const SGraphicInitInfo* info) = 0;
    /// The audio system with one reference for the caller, or null.
    virtual IAudioSystem* GetAudioSystem() = 0;
    /// The engine's UI renderer (borrowed), or null before Init or while there is none.
    virtual IUiRenderer* GetUiRenderer() = 0;
    /// Makes `level` (0 to 3) the render quality; the send's result.
    virtual int32_t SetRenderQuality(int32_t level) = 0;
    /// The current render quality.
    virtual uint32_t GetRenderQuality() const = 0;
    /// The highest render quality of the device.
    virtual uint32_t GetMaxRenderQuality() const = 0;
    /// One render turn: paces, renders a frame when due, runs the posted commands.
    virtual void Tick() = 0;
    /// Logic thread: runs the callback ring and re-sends cached commands.
    virtual void ProcessCallbacks() = 0;
    /// The pacing interval in milliseconds, at most 33.
    virtual uint32_t GetFrameInterval() const = 0;
    /// Stops (0) or resumes rendering.
    virtual void EnableRender(int32_t enable) = 0;
    /// 1 while the application resigns active, 0 when it is active again.
    virtual void SetApplicationState(int32_t state) = 0;
    /// Power-saving rendering on or off.
    virtual void EnableSavePowerRender(int32_t enable) = 0;
    /// The window ends: its surface is released.
    virtual void HandleWindowTerm() = 0;

protected:
    virtual ~IGraphic() = default;
};
