/*
 * Stress-tests picking with node pointers that may already be stale. The test body creates, picks
 * and destroys nodes through the facade while a second thread loops on Tick. ProcessCallbacks
 * feeds the collector, which fills two global collections. Delivered pointers stay in the map
 * after their nodes are destroyed, so old addresses go on being passed to the facade; the test
 * itself never dereferences one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "tests/engine/graphic/world/TWorldFixture.h"

// The logic thread picks and asks screen positions over the node pointers the node-event
// callback delivered, while the render thread ticks and destroys those nodes.
namespace
{
constexpr int32_t PICK_NODE_COUNT = 600;

// Logic thread only: ProcessCallbacks runs the node-event callback there.
std::map<uint32_t, const void*> g_pickDelivered;
std::set<uint32_t> g_pickDestroyed;

void CollectPickEvent(int32_t event, const void* data)
{
    // The data starts with the 32-bit node id, and event 0 also carries the node's address at byte
    // offset 8. Any other event counts as a destruction and leaves the delivered entry in place.
    const uint32_t id = *static_cast<const uint32_t*>(data);
    if (event == 0)
        g_pickDelivered[id] =
            *reinterpret_cast<const void* const*>(static_cast<const uint8_t*>(data) + 8);
    else
        g_pickDestroyed.insert(id);
}

class SGraphicPickingThreadsTest : public TWorldTest
{
};

TEST_F(SGraphicPickingThreadsTest, PicksAndScreenPositionsSkipNodesDestroyedMeanwhile)
{
    // The collections are globals, so entries from an earlier run in the same process would upset
    // the final count.
    g_pickDelivered.clear();
    g_pickDestroyed.clear();
    TStandInMap::s_loadAtOnce = 1;
    InitQuietly(1);
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    m_graphic->SetNodeEventCallBackFun(&CollectPickEvent);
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
    for (int32_t index = 0; index < PICK_NODE_COUNT; ++index)
    {
        const int32_t id = m_graphic->CreateAnimation(1);
        ids.push_back(id);
        m_graphic->SetSceneNodePickFlags(id, 1);
        m_graphic->SetSceneNodePos(id, SPosParameter{index, index, index});
        // Keeps a window of eight nodes: round 8 asks for the destruction of ids[0], round 9 of
        // ids[1].
        if (index >= 8)
            m_graphic->DestroySceneNode(ids[static_cast<size_t>(index - 8)]);
        m_graphic->ProcessCallbacks();
        std::vector<const void*> candidates;
        for (const auto& entry : g_pickDelivered)
            candidates.push_back(entry.second);
        const SPickResult result =
            m_graphic->PickSceneNodes(nullptr, 10, 10, 1, 0, nullptr, candidates.data(),
                                      static_cast<int32_t>(candidates.size()));
        // Entries are never erased from the map, so a hit on an absent id means a node that was
        // not among the candidates.
        if (result.kind == SPickResult::KIND_NODE && g_pickDelivered.count(result.nodeId) == 0)
            ++wrong;
        for (const void* node : candidates)
        {
            int32_t x = 0;
            int32_t y = 0;
            int32_t size = 0;
            m_graphic->GetSceneNodeScreenPos(node, &x, &y, &size);
        }
        if (index % 100 == 0)
            TGraphicEvents::Clear();
    }
    // The loop already asked for the first 592 ids, so only the last eight are new here. The set
    // counts a repeated id once.
    for (int32_t id : ids)
        m_graphic->DestroySceneNode(id);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool allDestroyed = true;
    // The render thread must still be ticking here, so stop is set only afterwards. A timeout sets
    // a flag instead of asserting, because leaving the test with a joinable std::thread would
    // terminate the process.
    while (g_pickDestroyed.size() != static_cast<size_t>(PICK_NODE_COUNT))
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            allDestroyed = false;
            break;
        }
        m_graphic->ProcessCallbacks();
        std::this_thread::yield();
    }
    stop.store(1);
    render.join();

    EXPECT_TRUE(allDestroyed);
    EXPECT_EQ(0, wrong);
    // Every delivered pointer is gone: none answers a screen position any more.
    for (const auto& entry : g_pickDelivered)
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t size = 0;
        EXPECT_EQ(0, m_graphic->GetSceneNodeScreenPos(entry.second, &x, &y, &size));
    }
    TGraphicEvents::Clear();
    m_log.Take();
}
} // namespace
