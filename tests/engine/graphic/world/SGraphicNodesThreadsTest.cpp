#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "tests/engine/graphic/world/TWorldFixture.h"

// The logic thread creates, moves, fades and destroys many nodes while the render thread ticks,
// and queries the node pointers the node-event callback delivered meanwhile.
namespace
{
constexpr int32_t NODE_COUNT = 1000;

// Logic thread only: ProcessCallbacks runs the node-event callback there.
std::map<uint32_t, const void*> g_delivered;
std::set<uint32_t> g_destroyed;

void CollectNodeEvent(int32_t event, const void* data)
{
    const uint32_t id = *static_cast<const uint32_t*>(data);
    if (event == 0)
        g_delivered[id] =
            *reinterpret_cast<const void* const*>(static_cast<const uint8_t*>(data) + 8);
    else
        g_destroyed.insert(id);
}

class SGraphicNodesThreadsTest : public TWorldTest
{
protected:
    // Runs the callbacks until `done` holds, at most 30 s; false on time-out.
    template <class Done> bool WaitFor(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            m_graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return true;
    }
};

TEST_F(SGraphicNodesThreadsTest, ManyNodesLiveAndDieWhileTheirPointersAreQueried)
{
    g_delivered.clear();
    g_destroyed.clear();
    TStandInMap::s_loadAtOnce = 1;
    InitQuietly(1);
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    m_graphic->SetNodeEventCallBackFun(&CollectNodeEvent);
    EXPECT_EQ(1, m_graphic->OpenMap("a"));
    m_graphic->SwitchMap("a");

    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
                m_graphic->Tick();
        });

    std::vector<int32_t> ids;
    int32_t wrong = 0;
    for (int32_t index = 0; index < NODE_COUNT; ++index)
    {
        const int32_t id = m_graphic->CreateAnimation(1);
        ids.push_back(id);
        m_graphic->SetSceneNodePos(id, SPosParameter{index, index + 1, index + 2});
        m_graphic->MoveSceneNode(id, SPosParameter{index + 5, index + 1, index + 2}, 100);
        SSceneNodeActionDesc action{};
        action.nodeId = id;
        action.actionName[0] = 'a';
        m_graphic->PlaySceneNodeAction(action);
        if (index % 2 == 0)
            m_graphic->SetSceneNodeVisible(id, 0, 1, 50);
        if (index >= 10)
            m_graphic->DestroySceneNode(ids[static_cast<size_t>(index - 10)]);
        m_graphic->ProcessCallbacks();
        for (const auto& entry : g_delivered)
        {
            const SPosParameter position = m_graphic->GetSceneNodePos(entry.second);
            const SRotParameter rotation = m_graphic->GetSceneNodeRotation(entry.second);
            (void)rotation;
            if (m_graphic->HasSceneNodeSequence(entry.second, "walk", 0) != 0)
                ++wrong;
            // A live node answers where it was put (or the origin before its position record
            // ran); a destroyed one as a null node. (A freed address that a new node took
            // answers that node.)
            const bool placed = position.nY == position.nX + 1 && position.nZ == position.nX + 2;
            const bool origin = position.nX == 0 && position.nY == 0 && position.nZ == 0;
            const bool none = position.nX == -1 && position.nY == -1 && position.nZ == -1;
            if (!placed && !origin && !none)
                ++wrong;
        }
        if (index % 100 == 0)
            TGraphicEvents::Clear();
    }
    for (int32_t id : ids)
        m_graphic->DestroySceneNode(id);
    const bool allDestroyed =
        WaitFor([] { return g_destroyed.size() == static_cast<size_t>(NODE_COUNT); });
    // The faded nodes leave once their fade ends in a frame.
    const bool allGone = WaitFor(
        [this]
        {
            for (const auto& entry : g_delivered)
                if (m_graphic->GetSceneNodePos(entry.second).nX != -1)
                    return false;
            return true;
        });
    stop.store(1);
    render.join();

    EXPECT_TRUE(allDestroyed);
    EXPECT_TRUE(allGone);
    EXPECT_EQ(0, wrong);
    EXPECT_EQ(static_cast<size_t>(NODE_COUNT), g_delivered.size());
    for (const auto& entry : g_delivered)
    {
        const SPosParameter position = m_graphic->GetSceneNodePos(entry.second);
        EXPECT_EQ(-1, position.nX);
        EXPECT_EQ(-1, position.nY);
        EXPECT_EQ(-1, position.nZ);
    }
    EXPECT_TRUE(m_graphic->GetNodeMap().empty());
    EXPECT_TRUE(m_graphic->GetDyingNodeMap().empty());
    TGraphicEvents::Clear();
    m_log.Take();
}
} // namespace
