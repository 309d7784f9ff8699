#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/engine/graphic/facade/TGraphicFixture.h"

// Commands of several threads executed by a render thread while they post.
namespace
{
constexpr uint32_t SENDERS = 3;
constexpr uint32_t RECORDS_PER_SENDER = 4000;
// Beyond this many cached records a sender waits for the render thread.
constexpr uint32_t CACHE_HIGH_WATER = 1000;

struct SSenderArgs
{
    uint32_t sender;
    uint32_t sequence;
    uint8_t padding[1016];
};

// What the render thread ran, per sender (render thread only until joined).
std::vector<uint32_t> g_senderRuns[SENDERS];
std::atomic<uint32_t> g_senderRunCount{0};

void RunSenderRecord(SGraphic*, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<SSenderArgs> r;
    if (SReadRecord(record, size, &r) && r.args.sender < SENDERS)
        g_senderRuns[r.args.sender].push_back(r.args.sequence);
    g_senderRunCount.fetch_add(1);
}

using SGraphicThreadsTest = TGraphicTest;

TEST_F(SGraphicThreadsTest, RecordsOfSeveralSendersRunOnceEachInEachSendersOrder)
{
    InitQuietly(1);
    for (std::vector<uint32_t>& ran : g_senderRuns)
        ran.clear();
    g_senderRunCount.store(0);

    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
            {
                m_graphic->ExecuteCommands();
                std::this_thread::yield();
            }
        });
    // Two logic threads (the second sends every 50th record blocking, as the
    // map and render switches do) and the loader thread.
    std::atomic<uint32_t> refused{0};
    std::vector<std::thread> senders;
    for (uint32_t sender = 0; sender < SENDERS; ++sender)
    {
        senders.emplace_back(
            [&, sender]
            {
                SSenderArgs args{};
                args.sender = sender;
                for (uint32_t i = 0; i < RECORDS_PER_SENDER; ++i)
                {
                    // A sender that runs far ahead moves the cache on itself,
                    // as the logic thread's frames would, until it has shrunk.
                    while (m_graphic->GetCommandRing().GetCacheCount() > CACHE_HIGH_WATER)
                    {
                        m_graphic->GetCommandRing().ReSendCache();
                        std::this_thread::yield();
                    }
                    args.sequence = i;
                    const int32_t blocking = sender == 1 && i % 50 == 0 ? 1 : 0;
                    if (m_graphic->PostCommand(&RunSenderRecord, args, blocking, "Sender") != 1)
                        refused.fetch_add(1);
                }
            });
    }
    for (std::thread& sender : senders)
        sender.join();
    // The logic thread's frames move what is still cached into the ring.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (g_senderRunCount.load() < SENDERS * RECORDS_PER_SENDER &&
           std::chrono::steady_clock::now() < deadline)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    stop.store(1);
    render.join();

    EXPECT_EQ(0u, refused.load());
    EXPECT_EQ(SENDERS * RECORDS_PER_SENDER, g_senderRunCount.load());
    for (uint32_t sender = 0; sender < SENDERS; ++sender)
    {
        ASSERT_EQ(RECORDS_PER_SENDER, g_senderRuns[sender].size()) << sender;
        for (uint32_t i = 0; i < RECORDS_PER_SENDER; ++i)
            ASSERT_EQ(i, g_senderRuns[sender][i]) << sender;
    }
}
} // namespace
