/*
 * Runs two threads against one loaded navigation, so that path and move queries and by-name
 * loading overlap with shape registration, removal and vertical checks. The counts are checked
 * only after both threads have joined.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/scene/map/SNavOctreeNode.h"
#include "tests/engine/scene/map/TNavFixture.h"

namespace
{
using SNavigationThreadsTest = TNavFixture;

// The logic thread asks for paths and moves and loads and releases the navigation by name
// while the render thread registers and removes shapes and checks segments.
TEST_F(SNavigationThreadsTest, LogicQueriesRunBesideRenderSideRegistrations)
{
    TNavFileLayout layout;
    // Both nodes lie at z = 500, past the wall's end at z = 300, so a route over node 0 and node 1
    // clears it.
    layout.nodes = {{-500.0f, 0.0f, 500.0f}, {500.0f, 0.0f, 500.0f}};
    layout.costs = {{0, 1000}, {1000, 0}};
    SNavigation* nav = Load(layout);
    ASSERT_EQ(m_readResult, 1);
    ASSERT_EQ(nav->AddCollision(1, Box(-50, -10, -300, 50, 500, 300), 0), 1);
    const SLogicVectorBase start = Logic(-500.0f, 0.0f, 0.0f);
    const SLogicVectorBase end = Logic(500.0f, 0.0f, 0.0f);
    const std::string name = m_name;
    constexpr int32_t ROUNDS = 300;

    std::atomic<int32_t> paths{0};
    std::thread logic(
        [&]
        {
            for (int32_t i = 0; i < ROUNDS; ++i)
            {
                SLogicVectorBase points[8];
                int32_t count = 0;
                if (nav->FindPath(start, end, points, 8, &count, 0, nullptr, 0xFFFF, 0, 0, 3) == 1)
                    paths.fetch_add(1);
                SNavHit hit;
                nav->CheckMove(start, end, nullptr, 2000, &hit, 0, 3, 0, 0);
                SNavigation* shared = SNavigation::LoadByMapName(name.c_str());
                shared->Release();
            }
        });
    std::thread render(
        [&]
        {
            for (int32_t i = 0; i < ROUNDS; ++i)
            {
                // x runs from -200 to 40 and the boxes stay at z 600 to 610, away from the detour;
                // ids 10 to 14 never replace the wall's id 1.
                const float x = static_cast<float>(i % 7) * 40.0f - 200.0f;
                nav->AddCollision(10 + i % 5, Box(x, 0, 600, x + 10, 50, 610), 0);
                nav->CheckVertical(SVector3{-900, 20, 605}, SVector3{900, 20, 605},
                                   SNavLineQuery::NEAREST_ONLY, -1, 1);
                // Names the id added three rounds earlier: round 3 removes 10, added in round 0.
                // Round 0 removes 12 before any round has added it.
                if (i % 3 == 0)
                    nav->RemoveCollision(10 + (i + 2) % 5);
            }
        });
    logic.join();
    render.join();
    // The wall never moved: every path went round it.
    EXPECT_EQ(paths.load(), ROUNDS);
    // Each LoadByMapName in the loop was paired with a Release, leaving the one reference that
    // TearDown gives back.
    EXPECT_EQ(nav->GetRefCount(), 1u);
    SNavigation* found = SNavigation::FindRegistered(name.c_str());
    EXPECT_EQ(found, nav);
    if (found != nullptr)
        found->Release();
}
} // namespace
