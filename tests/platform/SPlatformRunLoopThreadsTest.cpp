#include "platform/driver/SPlatformRunLoop.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/driver/SPlatformHeadlessDriver.h"

TEST(SPlatformRunLoopThreadsTest, TaskPostedFromAnotherThreadRunsOnTheLoopThread)
{
    SPlatformRunLoop loop;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    int value = 0;
    std::thread poster(
        [&]
        {
            loop.Post(
                [&]
                {
                    ranOn = std::this_thread::get_id();
                    value = 42;
                    loop.Quit();
                });
        });
    // The loop sleeps with no timer at all until the post wakes it.
    loop.Run();
    poster.join();
    EXPECT_EQ(mainThread, ranOn);
    EXPECT_EQ(42, value);
}

TEST(SPlatformRunLoopThreadsTest, QuitFromAnotherThreadEndsTheRun)
{
    SPlatformRunLoop loop;
    std::atomic<uint32_t> running{0};
    loop.Post([&running] { running.store(1); });
    std::thread quitter(
        [&]
        {
            // Waits for the loop to run, then ends it while it sleeps on a far timer.
            while (running.load() == 0)
                std::this_thread::yield();
            loop.Quit();
        });
    loop.AddTimer(600000, 0, [] {});
    loop.Run();
    quitter.join();
    EXPECT_EQ(1u, loop.IsQuitting());
}

TEST(SPlatformRunLoopThreadsTest, DriverRunsPostedTasksBetweenFrames)
{
    SPlatformHeadlessDriver driver;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<uint32_t> posted{0};
    std::thread::id ranOn;
    std::thread poster(
        [&]
        {
            driver.Post(
                [&]
                {
                    ranOn = std::this_thread::get_id();
                    posted = 1;
                });
        });
    // Real clock: frames at 60 Hz until the task has run.
    driver.StartDisplayLink(
        [&]
        {
            if (posted.load() != 0)
                driver.Quit();
        });
    driver.Run();
    poster.join();
    EXPECT_EQ(mainThread, ranOn);
    EXPECT_GE(driver.GetFrameCount(), 1u);
}
