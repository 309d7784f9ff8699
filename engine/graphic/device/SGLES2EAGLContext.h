#pragma once

#include <cstdint>

#include "engine/graphic/device/SGLES2Context.h"
#include "platform/SPlatformObject.h"

class SPlatformGLContext;
class SPlatformLayer;

/// The rendering context on the platform's GL contexts and views: one colour
/// render buffer whose storage is the view's layer (16-bit colour) and one
/// 24-bit depth render buffer, single-sampled. Render thread only, except
/// that Init waits for the application to be active.
class SGLES2EAGLContext : public SGLES2Context
{
public:
    /// Every field zero; Init does the work.
    SGLES2EAGLContext();
    /// DestroyContext.
    ~SGLES2EAGLContext() override;
    SGLES2EAGLContext(const SGLES2EAGLContext&) = delete;
    SGLES2EAGLContext& operator=(const SGLES2EAGLContext&) = delete;

    int32_t Init(uint32_t width, uint32_t height, SPlatformView* view, uint32_t displayMode,
                 uint32_t deviceValue, uint32_t threaded, uint32_t multisample,
                 uint32_t reserved) override;
    int32_t MakeCurrent() override;
    int32_t Present() override;
    void StartRender() override;
    void Reserved1() override {}
    int32_t GetColorBits() override { return m_colorBits; }
    int32_t Reserved2() override { return 0; }
    int32_t RecreateFrameBuffers() override;
    void Reserved3() override {}
    void DestroyContext() override;
    int32_t DestroyFrameBuffers() override;
    uint32_t IsValid() override { return m_valid; }
    int32_t IsApplicationInactive() override;

    /// Whether the device offers discarding frame-buffer contents (the adapter's capability
    /// check tells it); Present discards only then, and only with the entry point.
    void SetDiscardSupported(uint32_t supported) { m_discardSupported = supported; }

    /// The colour render buffer's width in pixels, as GL reports it.
    int32_t GetWidth() const { return m_width; }
    /// The colour render buffer's height in pixels, as GL reports it.
    int32_t GetHeight() const { return m_height; }
    /// The frame buffer every frame renders into (0 when none).
    uint32_t GetFrameBuffer() const { return m_frameBuffer; }
    /// The colour render buffer (0 when none).
    uint32_t GetColorBuffer() const { return m_colorBuffer; }
    /// The depth render buffer (0 when none).
    uint32_t GetDepthBuffer() const { return m_depthBuffer; }
    /// The depth bits (24 once the frame buffer exists).
    int32_t GetDepthBits() const { return m_depthBits; }
    /// The platform GL context (borrowed), or null.
    SPlatformGLContext* GetGLContext() const { return m_glContext.Get(); }
    /// The layer the colour storage comes from (borrowed), or null.
    SPlatformLayer* GetLayer() const { return m_layer.Get(); }

private:
    int32_t CreateFrameBuffers();
    void DeleteFrameBufferNames();

    SPlatformRef<SPlatformLayer> m_layer;
    SPlatformRef<SPlatformGLContext> m_glContext;
    SPlatformRef<SPlatformView> m_view;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_colorBuffer = 0;
    uint32_t m_frameBuffer = 0;
    uint32_t m_depthBuffer = 0;
    int32_t m_colorBits = 0;
    int32_t m_depthBits = 0;
    uint32_t m_valid = 0;
    uint32_t m_discardSupported = 0;
};
