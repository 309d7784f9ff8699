#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

class IRenderInterface;
struct SAdapterDisplayMode;
struct SAdapterProgress;
struct SEngineCapability;
struct SGraphicViewport;
struct SPreShaderConfigList;

/// The graphics device under the facade: display set-up, the frame's render
/// interface, presenting, ageing and releasing GPU objects, capabilities and
/// quality settings. 32 operations in this order, the three of ITolvek first.
/// Every operation runs on the thread that owns the GL context.
class IAdapter : public ITolvek
{
public:
    /// Keeps the pre-compile list (null: none) and creates the context object; 1.
    virtual int32_t Init(const SPreShaderConfigList* list) = 0;
    /// Sets up the context's GL resources, checks capabilities and pre-compiles; 1, or 0 when
    /// the context cannot be set up.
    virtual int32_t SetDisplayMode(const SAdapterDisplayMode* mode,
                                   const SAdapterProgress* progress) = 0;
    /// The context's Reserved2 (0); 0 without a context.
    virtual int32_t QueryContext() = 0;
    /// The 61 device capability values (owned by the device).
    virtual uint32_t* GetDeviceCaps() = 0;
    /// Destroys the GPU object kept for the engine resource key; 1, or 0 when there is none.
    virtual int32_t ReleaseResource(uint64_t key) = 0;
    /// Destroys every GPU object the device keeps; 1.
    virtual int32_t ReleaseAllObjects() = 0;
    /// No effect; 0.
    virtual int32_t Reserved1() = 0;
    /// Shows the frame; the viewport is not read.
    virtual void Present(const SGraphicViewport* viewport) = 0;
    /// Waits until GL has finished every command.
    virtual void Finish() = 0;
    /// No effect; 1.
    virtual int32_t ResetDisplayMode(const SAdapterDisplayMode* mode, uint32_t flag) = 0;
    /// Starts a frame on the viewport; the render interface to draw with (owned by the
    /// device), or null when no frame can be drawn.
    virtual IRenderInterface* BeginRender(const SGraphicViewport* viewport) = 0;
    /// Ends the frame begun by BeginRender.
    virtual void EndRender(IRenderInterface* renderInterface) = 0;
    /// Advances the device's clock and frame counter and ages GPU objects.
    virtual void Tick(float elapsedSeconds) = 0;
    /// No effect; 0.
    virtual int32_t Reserved2() = 0;
    /// No effect.
    virtual void Reserved3() = 0;
    /// No effect; 0.
    virtual int32_t Reserved4() = 0;
    /// No effect (the facade calls it after unloading a map).
    virtual void Reserved5() = 0;
    /// No effect.
    virtual void Reserved6() = 0;
    /// When both are set, frees an array block (SAllocArrayBlock) at `records`.
    virtual void FreeArray(void* records, uint32_t flag) = 0;
    /// Takes the quality row as the device's settings; null changes nothing.
    virtual void SetRenderSettings(const SEngineCapability* row) = 0;
    /// Writes renderer and vendor, each followed by "_IOS", into the two 256-byte buffers, or
    /// "default" into both when GL does not tell; nothing when a buffer is missing.
    virtual void GetDeviceName(char* name, char* vendorName) = 0;
    /// No effect; 0.
    virtual int32_t Reserved7() = 0;
    /// Makes the context's frame buffer anew after ReleaseFrameBuffers.
    virtual void RestoreFrameBuffers() = 0;
    /// Releases every GPU object and the context (the application ends).
    virtual void ReleaseDevice() = 0;
    /// Sets the low-memory state; with `flag`, a nonzero state frees GPU objects at once.
    virtual void SetLowMemState(uint32_t state, uint32_t flag) = 0;
    /// 1 when a GPU object is kept for the key, else 0.
    virtual int32_t HasResource(uint64_t key) = 0;
    /// Destroys the context's frame buffer (the application leaves the foreground).
    virtual void ReleaseFrameBuffers() = 0;
    /// Copies four floats into the rim-lighting parameter; null changes nothing.
    virtual void SetGlobalParam(const float* values) = 0;
    /// Sets the rim-lighting colour from 0xAARRGGBB, each channel divided by 255.
    virtual void SetGlobalColor(uint32_t argb) = 0;
    /// Copies the display's frame as drawn so far (before Present) into `rgba`, `width` x
    /// `height` pixels of 4 bytes, rows from the bottom up; 1, or 0 (nothing written) without a
    /// frame to read.
    virtual int32_t ReadFramePixels(uint32_t /*width*/, uint32_t /*height*/, uint8_t* /*rgba*/)
    {
        return 0;
    }

protected:
    ~IAdapter() override = default;
};

/// The device singleton, created by the first call, with one more reference for the caller
/// (who releases it); null when it cannot be created.
IAdapter* SCreateAdapter();
