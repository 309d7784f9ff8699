#include "platform/SPlatformGLContext.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <thread>

namespace
{
// On its own thread: a context current there only, drawing and reading its own colour.
void DrawOwnColour(float red, uint8_t* readRed, SPlatformGLContext** currentAtStart)
{
    *currentAtStart = SPlatformGLContext::GetCurrent();
    SPlatformGLContext* context = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    if (context == nullptr || SPlatformGLContext::SetCurrent(context) == 0)
        return;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB565, 4, 4);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glClearColor(red, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t rgba[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    *readRed = rgba[0];
    SPlatformGLContext::SetCurrent(nullptr);
    context->Release();
}
} // namespace

TEST(SPlatformGLContextThreadsTest, EachThreadHasItsOwnCurrentContext)
{
    SPlatformGLContext* mine = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    ASSERT_NE(nullptr, mine) << "no EGL or GL";
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(mine));

    uint8_t red[2] = {};
    SPlatformGLContext* currentAtStart[2] = {mine, mine};
    std::thread first(DrawOwnColour, 1.0f, &red[0], &currentAtStart[0]);
    std::thread second(DrawOwnColour, 0.0f, &red[1], &currentAtStart[1]);
    first.join();
    second.join();

    EXPECT_EQ(nullptr, currentAtStart[0]);
    EXPECT_EQ(nullptr, currentAtStart[1]);
    EXPECT_EQ(255, red[0]);
    EXPECT_EQ(0, red[1]);
    EXPECT_EQ(mine, SPlatformGLContext::GetCurrent());
    SPlatformGLContext::SetCurrent(nullptr);
    mine->Release();
    EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
}
