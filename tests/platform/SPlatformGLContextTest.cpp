/*
 * Checks how a GL context is created, made current, given storage from a view's layer, and used to
 * present and copy frames. The fixture makes a context current and binds one renderbuffer, which
 * the storage and present calls then act on. Storage must be taken from the layer before a present
 * can succeed. The current context, the GL bindings and the fault switches outlast a single call,
 * so the tests clear or restore them between steps. The last test needs no GL and covers screen
 * facts, application state and the fault switches.
 */
#include "platform/SPlatformGLContext.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <vector>

#include "platform/SPlatformApplication.h"
#include "platform/SPlatformFaults.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"

namespace
{
// A GL context current on the test's thread and a 6 x 4 pixel view; faults
// off before and after.
class SPlatformGLContextTest : public ::testing::Test
{
protected:
    // The context has to be current before any gl call here. If an ASSERT fails, gtest skips the
    // test body but still runs TearDown, which is why that checks both pointers for null.
    void SetUp() override
    {
        SPlatformClearFaults();
        m_context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
        ASSERT_NE(nullptr, m_context) << "no EGL or GL";
        ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(m_context));
        m_view = SPlatformView::Alloc();
        // A frame of 3 x 2 points at a scale factor of 2 gives the 6 x 4 pixels the tests expect.
        m_view->InitWithFrame(SPlatformRect{0.0f, 0.0f, 3.0f, 2.0f});
        m_view->SetContentScaleFactor(2.0f);
        glGenRenderbuffers(1, &m_renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    }
    void TearDown() override
    {
        SPlatformClearFaults();
        if (m_view != nullptr)
            m_view->Release();
        // Being current holds a reference of its own. Without clearing it first, Release would
        // leave the context alive and the live count below would not reach 0.
        if (m_context != nullptr)
        {
            SPlatformGLContext::SetCurrent(nullptr);
            m_context->Release();
        }
        EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
    }

    SPlatformLayer* Layer() const { return m_view->GetLayer(); }

    SPlatformGLContext* m_context = nullptr;
    SPlatformView* m_view = nullptr;
    GLuint m_renderbuffer = 0;
};
} // namespace

TEST_F(SPlatformGLContextTest, CurrentContextIsRetainedUntilCleared)
{
    EXPECT_EQ(m_context, SPlatformGLContext::GetCurrent());
    // One reference comes from Create in SetUp, the other from being current.
    EXPECT_EQ(2u, m_context->GetRetainCount());
    EXPECT_EQ(1u, SPlatformGLContext::GetLiveCount());

    SPlatformGLContext* other = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(2u, SPlatformGLContext::GetLiveCount());
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(other));
    // Making another context current drops the reference held on the former one, so the count goes
    // from 2 to 1.
    EXPECT_EQ(1u, m_context->GetRetainCount());
    other->Release(); // still current: kept alive
    EXPECT_EQ(2u, SPlatformGLContext::GetLiveCount());
    // The current slot held the last reference to the second context, so clearing it destroys that
    // context, and the pointer must not be used afterwards. The live count falls from 2 to 1.
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(nullptr));
    EXPECT_EQ(nullptr, SPlatformGLContext::GetCurrent());
    EXPECT_EQ(1u, SPlatformGLContext::GetLiveCount());
}

TEST_F(SPlatformGLContextTest, CreationRefusals)
{
    EXPECT_EQ(nullptr, SPlatformGLContext::Create(3));
    SPlatformSetFault(SPLATFORM_FAULT_CONTEXT_CREATE, 1);
    EXPECT_EQ(nullptr, SPlatformGLContext::Create(SPlatformGLContext::API_GLES2));
    // Neither refused creation may leave a context behind: only the one from SetUp is counted.
    EXPECT_EQ(1u, SPlatformGLContext::GetLiveCount());
    EXPECT_EQ(nullptr, SPlatformGLContext::GetProcAddress(nullptr));
    EXPECT_NE(nullptr, SPlatformGLContext::GetProcAddress("glDiscardFramebufferEXT"));
}

TEST_F(SPlatformGLContextTest, StorageFromTheDrawableHasItsPixelsAndFormat)
{
    // The color format has to be set before the storage call, which picks the renderbuffer's
    // internal format from it.
    Layer()->SetDrawableProperties(0, SPLATFORM_COLOR_RGB565);
    ASSERT_EQ(1u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    GLint width = 0;
    GLint height = 0;
    GLint format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(6, width);
    EXPECT_EQ(4, height);
    EXPECT_EQ(GL_RGB565, format);

    Layer()->SetDrawableProperties(0, SPLATFORM_COLOR_RGBA8);
    // Asking for storage again on the same renderbuffer replaces the RGB565 format with the new
    // one.
    ASSERT_EQ(1u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    EXPECT_EQ(GL_RGBA8_OES, format);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(SPlatformGLContextTest, StorageRefusals)
{
    EXPECT_EQ(0u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_EQ(0u, m_context->RenderbufferStorageFromDrawable(GL_FRAMEBUFFER, Layer()));

    SPlatformSetFault(SPLATFORM_FAULT_DRAWABLE_STORAGE, 1);
    EXPECT_EQ(0u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    // The fault is cleared here, or the size checks below could pass because of it and not because
    // of the bounds.
    SPlatformClearFaults();

    m_view->SetBounds(SPlatformRect{0.0f, 0.0f, 0.0f, 2.0f});
    EXPECT_EQ(0u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    // At scale factor 2 this width comes to 200000 pixels.
    m_view->SetBounds(SPlatformRect{0.0f, 0.0f, 1.0e5f, 2.0f}); // beyond GL's largest
    EXPECT_EQ(0u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    // The refusals above must not leave an error in GL's error state, where a later glGetError
    // would find it.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    // Only the current context gives storage.
    SPlatformGLContext::SetCurrent(nullptr);
    // The bounds are valid again, so the missing current context is the only reason left for a
    // refusal.
    m_view->SetBounds(SPlatformRect{0.0f, 0.0f, 3.0f, 2.0f});
    EXPECT_EQ(0u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
}

TEST_F(SPlatformGLContextTest, PresentCountsFramesOfTheDrawablesRenderbuffer)
{
    EXPECT_EQ(0u, m_context->PresentRenderbuffer(GL_RENDERBUFFER)); // no drawable yet
    ASSERT_EQ(1u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    EXPECT_EQ(1u, m_context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(1u, m_context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(2u, Layer()->GetPresentCount());

    SPlatformSetFault(SPLATFORM_FAULT_PRESENT, 1);
    EXPECT_EQ(0u, m_context->PresentRenderbuffer(GL_RENDERBUFFER));
    SPlatformClearFaults();
    // With no renderbuffer bound there is nothing to present, even though the layer's storage
    // still exists.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    EXPECT_EQ(0u, m_context->PresentRenderbuffer(GL_RENDERBUFFER));
    // Neither the faulted nor the unbound present is counted, so the total stays at the two that
    // succeeded.
    EXPECT_EQ(2u, Layer()->GetPresentCount());
}

TEST_F(SPlatformGLContextTest, FrameCopyIsTakenOnlyWhenAsked)
{
    ASSERT_EQ(1u, m_context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, Layer()));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The attached renderbuffer has the layer's storage, so the clear below paints the very pixels
    // that the copy should return.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              m_renderbuffer);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    // Having no copy requested counts as success: the call returns 1, yet the layer holds no
    // frame.
    EXPECT_EQ(1u, m_context->CopyDrawableForPresent());
    EXPECT_EQ(0u, Layer()->GetFrameCopy(&rgba, &width, &height));

    Layer()->SetCopyFrames(1);
    // GL's default pack alignment is 4. A different value makes it visible below whether the copy
    // puts the caller's setting back.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    EXPECT_EQ(1u, m_context->CopyDrawableForPresent());
    ASSERT_EQ(1u, Layer()->GetFrameCopy(&rgba, &width, &height));
    EXPECT_EQ(6u, width);
    EXPECT_EQ(4u, height);
    // Six by four pixels at 4 bytes each make 96 bytes, with no padding between rows.
    ASSERT_EQ(6u * 4u * 4u, rgba.size());
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 255, 255}),
              std::vector<uint8_t>(rgba.end() - 4, rgba.end()));

    // The copy leaves GL's bindings and packing as they were.
    GLint binding = 0;
    GLint alignment = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(GLint(framebuffer), binding);
    EXPECT_EQ(8, alignment);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    glDeleteFramebuffers(1, &framebuffer);

    // A deleted render buffer gives no copy.
    glDeleteRenderbuffers(1, &m_renderbuffer);
    EXPECT_EQ(0u, m_context->CopyDrawableForPresent());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST(SPlatformStateTest, ScreenAndApplicationDefaultsAndProviders)
{
    // Screen facts are shared by the whole program, so they are reset before and after the test.
    SPlatformScreen::ResetMain();
    SPlatformScreen::Facts facts = SPlatformScreen::GetMain();
    EXPECT_EQ(2.0f, facts.Scale);
    EXPECT_EQ(1u, facts.AnswersScale);
    EXPECT_EQ(320.0f, facts.AppFrameWidth);
    EXPECT_EQ(480.0f, facts.AppFrameHeight);
    // This changes a local copy only; the main screen follows once SetMain is called.
    facts.Scale = 3.0f;
    SPlatformScreen::SetMain(facts);
    EXPECT_EQ(3.0f, SPlatformScreen::GetMain().Scale);
    SPlatformScreen::ResetMain();

    EXPECT_EQ(SPlatformApplication::STATE_ACTIVE, SPlatformApplication::GetState());
    int32_t state = SPlatformApplication::STATE_BACKGROUND;
    // A lambda without captures converts to a plain function pointer, so the state travels through
    // userData. It points at a local variable, so the provider has to be removed before the test
    // returns.
    SPlatformApplication::SetStateProvider(
        [](void* userData) { return *static_cast<int32_t*>(userData); }, &state);
    EXPECT_EQ(SPlatformApplication::STATE_BACKGROUND, SPlatformApplication::GetState());
    SPlatformApplication::SetStateProvider(nullptr, nullptr);
    EXPECT_EQ(SPlatformApplication::STATE_ACTIVE, SPlatformApplication::GetState());

    SPlatformSetFault(SPLATFORM_FAULT_PRESENT, 1);
    EXPECT_EQ(1u, SPlatformHasFault(SPLATFORM_FAULT_PRESENT));
    // The count constant lies past the last fault and is answered with 0.
    EXPECT_EQ(0u, SPlatformHasFault(SPLATFORM_FAULT_COUNT));
    SPlatformClearFaults();
    EXPECT_EQ(0u, SPlatformHasFault(SPLATFORM_FAULT_PRESENT));
}
