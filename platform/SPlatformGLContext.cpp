/*
 * Wraps EGL contexts as retained objects, tracks the current one per thread and hands rendered
 * frames from a render buffer to a layer. With the context current,
 * RenderbufferStorageFromDrawable allocates the bound render buffer and remembers the layer,
 * CopyDrawableForPresent reads the pixels back if the layer wants them, and PresentRenderbuffer
 * flushes and counts the frame. The display is shared by the whole process.
 */
#include "platform/SPlatformGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/SPlatformFaults.h"
#include "platform/SPlatformLayer.h"

namespace
{
// Mesa's surfaceless display: it needs no window system, so it works without
// X. Initialised once for the process and kept until exit.
EGLDisplay g_display = EGL_NO_DISPLAY;
std::once_flag g_displayOnce;
std::atomic<uint32_t> g_liveCount{0};
// Owns one retain on the context it points to, taken and dropped in SetCurrent.
thread_local SPlatformGLContext* t_current = nullptr;

EGLDisplay GetDisplay()
{
    // A failed first attempt is not retried: g_display stays EGL_NO_DISPLAY and later calls return
    // that.
    std::call_once(g_displayOnce,
                   []
                   {
                       EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                                  EGL_DEFAULT_DISPLAY, nullptr);
                       if (display == EGL_NO_DISPLAY)
                           return;
                       if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
                           return;
                       g_display = display;
                   });
    return g_display;
}

GLenum StorageFormat(SPlatformColorFormat format)
{
    return format == SPLATFORM_COLOR_RGB565 ? GL_RGB565 : GL_RGBA8_OES;
}
} // namespace

SPlatformGLContext* SPlatformGLContext::Create(uint32_t api)
{
    if (api != API_GLES2 || SPlatformHasFault(SPLATFORM_FAULT_CONTEXT_CREATE))
        return nullptr;
    EGLDisplay display = GetDisplay();
    // The bound API is per-thread EGL state, so it is set on each Create and not once with the
    // display.
    if (display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // No config is chosen because the context never meets a surface: SetCurrent passes
    // EGL_NO_SURFACE for both drawing and reading.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    return new SPlatformGLContext(context);
}

SPlatformGLContext::SPlatformGLContext(void* eglContext) : m_eglContext(eglContext)
{
    g_liveCount.fetch_add(1);
}

SPlatformGLContext::~SPlatformGLContext()
{
    // Never current here: a current context holds a retain.
    eglDestroyContext(g_display, static_cast<EGLContext>(m_eglContext));
    g_liveCount.fetch_sub(1);
}

uint32_t SPlatformGLContext::SetCurrent(SPlatformGLContext* context)
{
    // Returning early keeps the retain count at one when the same context is set again.
    if (context == t_current)
        return 1;
    EGLDisplay display = GetDisplay();
    if (display == EGL_NO_DISPLAY)
        return context == nullptr ? 1 : 0;
    EGLContext egl =
        context != nullptr ? static_cast<EGLContext>(context->m_eglContext) : EGL_NO_CONTEXT;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl) != EGL_TRUE)
        return 0;
    if (context != nullptr)
        context->Retain();
    // The old context is released last, since that may drop its final retain; by then neither EGL
    // nor t_current refers to it on this thread.
    SPlatformGLContext* old = t_current;
    t_current = context;
    if (old != nullptr)
        old->Release();
    return 1;
}

SPlatformGLContext* SPlatformGLContext::GetCurrent()
{
    return t_current;
}

uint32_t SPlatformGLContext::GetLiveCount()
{
    return g_liveCount.load();
}

void* SPlatformGLContext::GetProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

uint32_t SPlatformGLContext::RenderbufferStorageFromDrawable(uint32_t target, SPlatformLayer* layer)
{
    if (t_current != this || layer == nullptr || target != GL_RENDERBUFFER ||
        SPlatformHasFault(SPLATFORM_FAULT_DRAWABLE_STORAGE))
        return 0;
    const uint32_t width = layer->GetPixelWidth();
    const uint32_t height = layer->GetPixelHeight();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    // Checked first so that a refused drawable leaves no GL error behind.
    if (width == 0 || height == 0 || renderbuffer == 0 || width > static_cast<uint32_t>(maxSize) ||
        height > static_cast<uint32_t>(maxSize))
        return 0;
    glRenderbufferStorage(GL_RENDERBUFFER, StorageFormat(layer->GetColorFormat()),
                          static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    // PresentRenderbuffer compares this name with the bound render buffer, so a different render
    // buffer needs its own storage call before it can be presented.
    layer->SetStorage(static_cast<uint32_t>(renderbuffer));
    m_drawable.Reset(layer);
    return 1;
}

uint32_t SPlatformGLContext::CopyDrawableForPresent()
{
    SPlatformLayer* layer = m_drawable.Get();
    // Tested before the current context is, so a call with nothing to copy succeeds on any thread.
    if (layer == nullptr || layer->WantsCopy() == 0)
        return 1;
    // The name may have been deleted since the storage was made, hence the glIsRenderbuffer test.
    if (t_current != this || layer->GetStorage() == 0 ||
        glIsRenderbuffer(layer->GetStorage()) != GL_TRUE)
        return 0;
    GLint oldFramebuffer = 0;
    GLint oldAlignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              layer->GetStorage());
    GLint width = 0;
    GLint height = 0;
    uint32_t copied = 0;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        // The size is asked of the render buffer, not the layer, so the copy fits the real storage
        // even if the layer's size differs by now. The query needs the buffer bound, so the
        // caller's binding is put back right after.
        GLint renderbuffer = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, layer->GetStorage());
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
        if (width > 0 && height > 0)
        {
            // The read delivers four bytes per pixel even from RGB565 storage: a 3 x 2 frame has
            // 12-byte rows and takes 24 bytes.
            const size_t rowBytes = static_cast<size_t>(width) * 4;
            std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
            // Rows are multiples of 4 bytes, so this adds no padding. With an alignment of 8 left
            // by the caller, 12-byte rows would be spaced 16 apart and the read would overrun the
            // vector.
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
            // GL reads the bottom row first; a frame copy is an image, top row first.
            std::vector<uint8_t> topDown(bottomUp.size());
            // With height 3, rows 0, 1 and 2 are taken from rows 2, 1 and 0.
            for (GLint row = 0; row < height; ++row)
                std::memcpy(&topDown[static_cast<size_t>(row) * rowBytes],
                            &bottomUp[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
            layer->KeepCopy(std::move(topDown), static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height));
            copied = 1;
        }
    }
    // An incomplete frame buffer also ends up here, so the caller's state is restored whether or
    // not a copy was made.
    glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    return copied;
}

uint32_t SPlatformGLContext::PresentRenderbuffer(uint32_t target)
{
    SPlatformLayer* layer = m_drawable.Get();
    if (t_current != this || target != GL_RENDERBUFFER || layer == nullptr ||
        SPlatformHasFault(SPLATFORM_FAULT_PRESENT))
        return 0;
    GLint renderbuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    if (renderbuffer == 0 || static_cast<uint32_t>(renderbuffer) != layer->GetStorage())
        return 0;
    // There is no surface to swap, so presenting only submits the pending commands and does not
    // wait for them to finish.
    glFlush();
    layer->CountPresent();
    return 1;
}
