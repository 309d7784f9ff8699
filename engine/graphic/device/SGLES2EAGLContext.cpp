/*
 * Brings the platform's view, layer and GL context together into a render target, and tears it
 * down again in reverse. Init prepares the view first, then the context, then calls
 * CreateFrameBuffers, which needs both the layer and a current context. After that, a frame runs
 * from StartRender, through the caller's drawing, to Present. m_valid links the methods:
 * CreateFrameBuffers sets it as its last step, DestroyFrameBuffers clears it, and MakeCurrent,
 * StartRender and Present refuse to work while it is 0.
 */
#include "engine/graphic/device/SGLES2EAGLContext.h"

#include <algorithm>
#include <string>

#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/SSleep.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "platform/SPlatformApplication.h"
#include "platform/SPlatformGLContext.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"

SGLES2EAGLContext::SGLES2EAGLContext() = default;

SGLES2EAGLContext::~SGLES2EAGLContext()
{
    // Repeating an earlier DestroyContext does no harm: m_valid is already 0 and the references
    // are null, so there are no names left to delete.
    DestroyContext();
}

int32_t SGLES2EAGLContext::Init(uint32_t /*width*/, uint32_t /*height*/, SPlatformView* view,
                                uint32_t /*displayMode*/, uint32_t /*deviceValue*/,
                                uint32_t /*threaded*/, uint32_t /*multisample*/,
                                uint32_t /*reserved*/)
{
    const SPlatformScreen::Facts screen = SPlatformScreen::GetMain();
    // A screen that reports no scale counts as 1.0, so one point is one pixel and the size set-up
    // below changes nothing.
    const float scale = screen.AnswersScale != 0 ? screen.Scale : 1.0f;
    const float width = screen.AppFrameWidth;
    const float height = screen.AppFrameHeight;
    SGraphicOutputLine("EAGLInit Width: " + std::to_string(width) +
                       " Height: " + std::to_string(height) + std::to_string(scale));

    // The game runs in landscape: the longer side is the width.
    const float larger = std::max(width, height);
    // A portrait frame of 320 x 480 gives larger 480 and smaller 320, so the view becomes 480 x
    // 320; a landscape frame keeps its sides.
    const float smaller = std::min(width, height);
    if (view == nullptr || view->InitWithFrame(SPlatformRect{0.0f, 0.0f, larger, smaller}) == 0)
    {
        SGraphicOutputLine("Warning: Init Context Failed: initWidthFrame Failed W: " +
                           std::to_string(static_cast<int32_t>(larger)) +
                           " H: " + std::to_string(static_cast<int32_t>(smaller)));
        return 0;
    }

    // GL may only start once the application is in the foreground; no time limit.
    while (SPlatformApplication::GetState() != SPlatformApplication::STATE_ACTIVE)
        SSleepOneMs();

    // The view is held only from here on, so a failure above leaves nothing to release.
    m_view.Reset(view);
    m_layer.Reset(view->GetLayer());
    // Set before CreateFrameBuffers runs, because the colour buffer's storage is allocated from
    // this layer with the properties it has at that moment.
    m_layer->SetDrawableProperties(0, SPLATFORM_COLOR_RGB565);

    if (SPlatformGLContext::GetCurrent() != nullptr)
    {
        SGraphicOutputLine("Warning Already Have Context!");
        // Failing to clear the old context is only logged; Init goes on, since making the new
        // context current below decides whether it can continue.
        if (SPlatformGLContext::SetCurrent(nullptr) == 0)
            SGraphicOutputLine("Warning ClearContext Failed!");
    }

    SPlatformGLContext* glContext = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    if (glContext == nullptr || SPlatformGLContext::SetCurrent(glContext) == 0)
    {
        // The new context is not in m_glContext yet, so it must be released here by hand. The view
        // and layer are already held and stay so until DestroyContext.
        if (glContext != nullptr)
            glContext->Release();
        SGraphicOutputLine("Warning: CreateEAGLContext Failed ");
        return 0;
    }
    m_glContext.Adopt(glContext);

    // The scale has to be applied before CreateFrameBuffers, which sizes the colour buffer from
    // the layer and the depth buffer from the colour buffer.
    if (view->RespondsToContentScaleFactor() != 0)
    {
        view->SetContentScaleFactor(scale);
    }
    else
    {
        // Views without a content scale: grow the bounds to pixels, shrink the transform back.
        const SPlatformRect bounds = view->GetBounds();
        // With scale 2 and bounds of 480 x 320, the bounds become 960 x 640 and the transform
        // shrinks by 0.5, so the view still covers 480 x 320 on screen but has four times the
        // pixels.
        view->SetBounds(SPlatformRect{0.0f, 0.0f, scale * bounds.Width, scale * bounds.Height});
        view->SetTransform(
            SPlatformTransformScale(view->GetTransform(), 1.0f / scale, 1.0f / scale));
    }

    // Multisampling stays off whatever was asked.
    return CreateFrameBuffers() != 0 ? 1 : 0;
}

int32_t SGLES2EAGLContext::MakeCurrent()
{
    // m_valid is still 0 while Init builds the first frame buffer, so Init makes the context
    // current directly instead of calling this.
    if (m_valid == 0 || !m_glContext)
        return 0;
    return SPlatformGLContext::SetCurrent(m_glContext.Get()) != 0 ? 1 : 0;
}

// Builds colour, frame and depth buffer in that order, in the context that is current. Each name
// goes into its field as soon as it is generated, so DeleteFrameBufferNames can clean up after a
// failure at either check. A failed call leaves m_valid at 0 and all three names at 0.
int32_t SGLES2EAGLContext::CreateFrameBuffers()
{
    const SGLDispatch& gl = SGLGetDispatch();
    DestroyFrameBuffers();

    GLuint colorBuffer = 0;
    gl.GenRenderbuffers(1, &colorBuffer);
    m_colorBuffer = colorBuffer;
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    if (!m_glContext ||
        m_glContext->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, m_layer.Get()) == 0)
    {
        SGraphicOutputLine("renderbufferStorage Failed! ");
        DeleteFrameBufferNames();
        return 0;
    }
    GLint width = 0;
    GLint height = 0;
    // The size is read back from GL because the layer determined it. The depth buffer below uses
    // the same numbers, as an ES 2.0 frame buffer is complete only when its attachments have equal
    // dimensions.
    gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    gl.GetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    m_width = width;
    m_height = height;

    GLuint frameBuffer = 0;
    gl.GenFramebuffers(1, &frameBuffer);
    m_frameBuffer = frameBuffer;
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                               m_colorBuffer);

    GLuint depthBuffer = 0;
    gl.GenRenderbuffers(1, &depthBuffer);
    m_depthBuffer = depthBuffer;
    // This replaces the colour buffer as the bound render buffer, and it stays bound when the
    // method returns; Present therefore binds the colour buffer again.
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24_OES, m_width, m_height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    m_colorBits = 32;
    m_depthBits = 24;

    gl.BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        SGraphicOutputLine("Warning: glCheckFramebufferStatus Failed State: " +
                           std::to_string(status));
        DeleteFrameBufferNames();
        return 0;
    }
    SGraphicOutputLine("Frame Buffer Created!");
    m_valid = 1;
    return 1;
}

// Deletes whichever names exist and zeroes them, so it suits a half-built frame buffer and a
// second call does nothing. It leaves m_valid to its callers and needs the owning context to be
// current.
void SGLES2EAGLContext::DeleteFrameBufferNames()
{
    const SGLDispatch& gl = SGLGetDispatch();
    if (m_frameBuffer != 0)
    {
        GLuint name = m_frameBuffer;
        gl.DeleteFramebuffers(1, &name);
        m_frameBuffer = 0;
    }
    if (m_colorBuffer != 0)
    {
        GLuint name = m_colorBuffer;
        gl.DeleteRenderbuffers(1, &name);
        m_colorBuffer = 0;
    }
    if (m_depthBuffer != 0)
    {
        GLuint name = m_depthBuffer;
        gl.DeleteRenderbuffers(1, &name);
        m_depthBuffer = 0;
    }
}

int32_t SGLES2EAGLContext::DestroyFrameBuffers()
{
    // Nothing can be left over when m_valid is 0, because a failed CreateFrameBuffers has already
    // deleted its own names.
    if (m_valid == 0)
        return 1;
    DeleteFrameBufferNames();
    SGraphicOutputLine("Destroy Frame Buffer");
    // Only the names and this flag are reset; the size and the colour and depth bits keep their
    // last values until the next creation.
    m_valid = 0;
    return 1;
}

int32_t SGLES2EAGLContext::RecreateFrameBuffers()
{
    // While the frame buffer is gone MakeCurrent does nothing; the context is still current.
    MakeCurrent();
    // CreateFrameBuffers destroys the old buffers itself and asks the layer for storage again, so
    // a changed layer size reaches m_width and m_height here.
    return CreateFrameBuffers();
}

void SGLES2EAGLContext::DestroyContext()
{
    // The names belong to this context: make sure they are deleted in it.
    MakeCurrent();
    DestroyFrameBuffers();
    // The context is detached from the thread before its reference is dropped, and the names were
    // deleted before that, while it was still current.
    SPlatformGLContext::SetCurrent(nullptr);
    m_glContext.Reset(nullptr);
    m_layer.Reset(nullptr);
    m_view.Reset(nullptr);
}

void SGLES2EAGLContext::StartRender()
{
    if (m_valid == 0)
        return;
    if (MakeCurrent() == 0)
    {
        SGraphicOutputLine("Waring StartRender Failed MakeCurrentContext Failed!");
        return;
    }
    SGLGetDispatch().BindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer);
}

int32_t SGLES2EAGLContext::Present()
{
    if (m_valid == 0)
        return 0;
    if (MakeCurrent() == 0)
    {
        SGraphicOutputLine("MakeCurrentContext Failed!");
        return 0;
    }
    const SGLDispatch& gl = SGLGetDispatch();
    // A headless display reads the frame here, before the discard may drop it.
    m_glContext->CopyDrawableForPresent();
    // Without the extension and its entry point nothing is discarded.
    if (m_discardSupported != 0 && gl.DiscardFramebufferEXT != nullptr)
    {
        const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        gl.DiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 2, attachments);
    }
    // GL_RENDERBUFFER may still name the depth buffer after CreateFrameBuffers, and presenting
    // works on the bound render buffer, so the colour buffer must be bound first.
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    if (m_glContext->PresentRenderbuffer(GL_RENDERBUFFER) == 0)
    {
        SGraphicOutputLine("Warning presentRenderbuffer Failed! ");
        return 0;
    }
    return 1;
}

int32_t SGLES2EAGLContext::IsApplicationInactive()
{
    return SPlatformApplication::GetState() != SPlatformApplication::STATE_ACTIVE ? 1 : 0;
}
