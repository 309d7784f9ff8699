#include "platform/SPlatformGLContext.h"

#include <gtest/gtest.h>

#include <thread>

// GL drawing itself stays out of this program: Mesa's software rasteriser
// synchronises in ways ThreadSanitizer cannot see.
TEST(SPlatformGLContextThreadsTest, CurrentContextBelongsToOneThread)
{
    SPlatformGLContext* mine = SPlatformGLContext::Create(SPlatformGLContext::API_GLES2);
    ASSERT_NE(nullptr, mine) << "no EGL or GL";
    ASSERT_EQ(1u, SPlatformGLContext::SetCurrent(mine));

    SPlatformGLContext* seenThere = mine;
    uint32_t takenThere = 1;
    uint32_t clearedThere = 0;
    std::thread other(
        [&]
        {
            seenThere = SPlatformGLContext::GetCurrent();
            // Current on the test thread: EGL refuses it to this one.
            takenThere = SPlatformGLContext::SetCurrent(mine);
            clearedThere = SPlatformGLContext::SetCurrent(nullptr);
        });
    other.join();

    EXPECT_EQ(nullptr, seenThere);
    EXPECT_EQ(0u, takenThere);
    EXPECT_EQ(1u, clearedThere);
    EXPECT_EQ(mine, SPlatformGLContext::GetCurrent());
    EXPECT_EQ(2u, mine->GetRetainCount());
    SPlatformGLContext::SetCurrent(nullptr);
    mine->Release();
    EXPECT_EQ(0u, SPlatformGLContext::GetLiveCount());
}
