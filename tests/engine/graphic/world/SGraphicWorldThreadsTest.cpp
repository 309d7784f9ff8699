/*
 * Makes forty map changes against a second thread that loops on Tick, and checks that none goes
 * missing and that the four map slots end up empty. CountSwitch, installed as the frame callback,
 * raises a shared atomic counter, and the test waits for it after each SwitchMap, so the threads
 * advance one round at a time. Ring capacities are set before the facade is initialised.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/graphic/world/TWorldFixture.h"

// The logic thread opens, switches to and closes maps through small rings while the render
// thread ticks, and asks the camera queries meanwhile.
namespace
{
constexpr int32_t ROUNDS = 40;

std::atomic<int32_t> g_switches{0};
void CountSwitch()
{
    g_switches.fetch_add(1);
}

class SGraphicWorldThreadsTest : public TWorldTest
{
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp so that the facade's rings take these sizes; the test
        // asserts the first one on the command ring.
        SGraphic::SetRingCapacities(16384, 2048, 16384, 1200);
        TWorldTest::SetUp();
    }

    void TearDown() override
    {
        TWorldTest::TearDown();
        // The capacities belong to the class, not to one facade, so without this reset the next
        // tests in the process would inherit them.
        SGraphic::SetRingCapacities(0, 0, 0, 0);
    }

    // Waits (at most 30 s) until `count` switches have been applied; false on time-out.
    static bool WaitForSwitches(int32_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (g_switches.load() < count)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
};

TEST_F(SGraphicWorldThreadsTest, MapsOpenSwitchAndCloseWhileTheRenderThreadTicks)
{
    g_switches.store(0);
    TStandInMap::s_loadAtOnce = 1;
    InitQuietly(1);
    ASSERT_EQ(16384u, m_graphic->GetCommandRing().GetBufferSize());
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    m_graphic->SetFrameCallBackFun(&CountSwitch);

    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            // The lambda holds stop by reference, so the thread has to be joined before the test
            // body returns.
            while (!stop.load())
                m_graphic->Tick();
        });

    bool allApplied = true;
    std::string previous;
    for (int32_t round = 0; round < ROUNDS && allApplied; ++round)
    {
        const std::string name = "map" + std::to_string(round);
        EXPECT_EQ(1, m_graphic->OpenMap(name.c_str()));
        m_graphic->SwitchMap(name.c_str());
        SPosParameter position;
        position.nX = round;
        m_graphic->SetCameraPosition(position, name.c_str());
        m_graphic->SetCurrentViewDistance(0, static_cast<float>(round));
        // Round 5, for instance, waits for a count of 6, as the counter starts at zero.
        allApplied = WaitForSwitches(round + 1);
        SRotParameter vector;
        m_graphic->GetCameraVector(round % 12, &vector);
        SPosParameter logic;
        m_graphic->GetCameraLogicPos(&logic);
        EXPECT_GE(m_graphic->GetViewDistance(), 0.0f);
        // The old map is closed only after the wait for its successor's switch; the first round
        // has no old map.
        if (!previous.empty())
            m_graphic->CloseMap(previous.c_str());
        previous = name;
        m_graphic->ProcessCallbacks();
        TGraphicEvents::Clear();
    }
    m_graphic->CloseMap(previous.c_str());
    // The loop sets distances from 0 to 39, so reading 1234 can only mean that this final command
    // has run.
    m_graphic->SetCurrentViewDistance(0, 1234.0f);
    // The last record has run once the distance it sets is seen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_graphic->GetViewDistance() != 1234.0f && std::chrono::steady_clock::now() < deadline)
    {
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    stop.store(1);
    render.join();

    // A time-out is reported only here, after the join: leaving the test earlier would destroy a
    // running std::thread, which ends the process.
    EXPECT_TRUE(allApplied);
    EXPECT_EQ(ROUNDS, g_switches.load());
    EXPECT_EQ(1234.0f, m_graphic->GetViewDistance());
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(nullptr, m_graphic->GetMapSlot(slot).map) << slot;
    for (const std::string& line : m_log.Take())
        EXPECT_EQ(std::string::npos, line.find("Error")) << line;
    TGraphicEvents::Clear();
}
} // namespace
