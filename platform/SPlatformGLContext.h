#pragma once

#include <cstdint>

#include "platform/SPlatformObject.h"

class SPlatformLayer;

/// The GL rendering context of the platform stand-in, on EGL: a context of
/// Mesa's surfaceless display, made current per thread without a surface
/// (all drawing goes to frame buffer objects). Colour storage comes "from a
/// drawable" (a layer) and presenting hands the render buffer back to it.
/// A context is current on at most one thread; while current it is retained.
class SPlatformGLContext : public SPlatformObject
{
public:
    /// The API a context is created for.
    enum Api : uint32_t
    {
        API_GLES2 = 2,
    };

    /// A new context for `api`; the caller releases it. Null when the API is unknown, the
    /// display or context cannot be had, or SPLATFORM_FAULT_CONTEXT_CREATE is on.
    static SPlatformGLContext* Create(uint32_t api);
    /// Makes `context` current on the calling thread (null: none); 1, or 0 when EGL refuses
    /// (the previous one then stays current).
    static uint32_t SetCurrent(SPlatformGLContext* context);
    /// The calling thread's current context (borrowed), or null.
    static SPlatformGLContext* GetCurrent();
    /// Contexts alive in the process.
    static uint32_t GetLiveCount();
    /// The GL or EGL entry point of that name, or null when the platform has none.
    static void* GetProcAddress(const char* name);

    /// Gives the render buffer bound at `target` (GL_RENDERBUFFER) colour storage of the
    /// layer's pixel size and colour format; the context must be current. 1, or 0 when it is
    /// not current, the layer has no pixels or more than GL allows, or
    /// SPLATFORM_FAULT_DRAWABLE_STORAGE is on.
    uint32_t RenderbufferStorageFromDrawable(uint32_t target, SPlatformLayer* layer);
    /// The headless display's read-out: when the drawable keeps frame copies, copies its
    /// render buffer into it as RGBA (through a frame buffer of its own, restoring the
    /// binding). Call before anything may discard the frame; 1, or 0 when nothing was copied
    /// although a copy was wanted.
    uint32_t CopyDrawableForPresent();
    /// Presents the render buffer bound at `target` when it holds the drawable's storage:
    /// flushes and counts the frame. 1, or 0 when the context is not current, the bound
    /// render buffer is not the drawable's, or SPLATFORM_FAULT_PRESENT is on.
    uint32_t PresentRenderbuffer(uint32_t target);

private:
    explicit SPlatformGLContext(void* eglContext);
    ~SPlatformGLContext() override;

    void* m_eglContext;
    SPlatformRef<SPlatformLayer> m_drawable; // the layer storage last came from
};
