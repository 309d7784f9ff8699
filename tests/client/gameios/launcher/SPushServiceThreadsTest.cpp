#include "client/gameios/launcher/SPushService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/client/gameios/launcher/TPushServiceFixture.h"

// The push state built on a launcher thread while the main thread enters the
// background.
namespace
{
class SPushServiceThreadsTest : public TPushServiceFixture
{
};

TEST_F(SPushServiceThreadsTest, BackgroundDuringTheBuildFindsNoService)
{
    // The strategy's first platform call, posted from the launcher thread, holds the build
    // until the main thread has entered the background.
    Strategy("G_Push.Schedule = function(self) self:TriggerNotify('t', 'scheduled') end\n"
             "G_Push:TriggerNotify('t', 'while loading')\n"
             "print('after the wait')\n");
    std::mutex lock;
    std::condition_variable changed;
    bool scriptRunning = false;
    bool backgroundDone = false;
    m_driver.OnPost = [&]()
    {
        std::unique_lock<std::mutex> guard(lock);
        scriptRunning = true;
        changed.notify_all();
        changed.wait_for(guard, std::chrono::seconds(60), [&] { return backgroundDone; });
    };
    std::thread launcher([this] { Build(); });
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(
            changed.wait_for(guard, std::chrono::seconds(60), [&] { return scriptRunning; }));
    }
    // The main thread: the state is being built, so there is nothing to run.
    EXPECT_EQ(m_service->HasPushState(), 0u);
    m_service->SchedulePush();
    {
        std::lock_guard<std::mutex> guard(lock);
        backgroundDone = true;
    }
    changed.notify_all();
    launcher.join();
    EXPECT_TRUE(m_driver.Notifications.empty());
    EXPECT_EQ(m_service->HasPushState(), 1u);

    // The posted call arrives on the main thread; the next background runs the script.
    EXPECT_EQ(m_driver.RunPosted(), 1u);
    m_service->SchedulePush();
    ASSERT_EQ(m_driver.Notifications.size(), 2u);
    EXPECT_EQ(m_driver.Notifications[0].alertBody, "while loading");
    EXPECT_EQ(m_driver.Notifications[1].alertBody, "scheduled");
    const std::vector<std::string> expected = {"Service reloading..", "after the wait",
                                               "Service reload done.."};
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(SPushServiceThreadsTest, RebuildWhileTheMainThreadSchedules)
{
    Strategy("G_Push.Schedule = function(self) self:TriggerNotify('t', 'x') end");
    Build();
    std::atomic<uint32_t> stop{0};
    std::thread launcher(
        [this, &stop]
        {
            for (int i = 0; i < 5; ++i)
                Build();
            stop.store(1);
        });
    // The main thread enters the background again and again meanwhile.
    uint32_t rounds = 0;
    while (stop.load() == 0 || rounds == 0)
    {
        m_service->SchedulePush();
        ++rounds;
    }
    launcher.join();
    m_driver.Notifications.clear();
    m_service->SchedulePush();
    EXPECT_EQ(m_driver.Notifications.size(), 1u);
}
} // namespace
