/*
 * Lets four threads find and release the same few textures while the main thread sweeps and purges
 * the registry. A user takes two references to a name, compares the pointers, and gives both back
 * in changing ways. When the users are joined, the registry is destroyed, and an empty log shows
 * that no reference was lost on the way.
 */
#include "engine/base/resource/SResourceRegistry.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/system/STime.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"

namespace
{
// Users on several threads find and release resources, with and without the
// registry-aware flag, while another thread sweeps and purges: each object
// stays one per name, and nothing is freed while someone holds it.
TEST(SResourceRegistryThreadsTest, FindsReleasesAndSweepsOverlap)
{
    STimeSetTestMilliSecondes(5000000);
    {
        TResourceHost host;
        SResourceRegistry* registry = &host.m_registry;
        std::atomic<int> running{4};
        std::vector<std::thread> users;
        for (int user = 0; user < 4; ++user)
        {
            users.emplace_back(
                [&, user]
                {
                    for (int round = 0; round < 400; ++round)
                    {
                        // The 16 names are shared by the users, shifted by one each, so threads
                        // meet on the same entries.
                        std::string name = "t" + std::to_string((round + user) % 16);
                        SGraphicObject* first =
                            SResourceFindOrCreate(registry, "STexture", name.c_str(), 1);
                        SGraphicObject* second =
                            SResourceFindOrCreate(registry, "STexture", name.c_str(), 1);
                        EXPECT_EQ(first, second);
                        EXPECT_STREQ(first->GetName(), name.c_str());
                        // Rounds 0 to 3 pass the flags 0 and 1, 1 and 0, 0 and 0, 1 and 1, so each
                        // mix of the two releases occurs.
                        SResourceRelease(registry, second, round % 2);
                        SResourceRelease(registry, first, round % 3 == 0 ? 1 : 0);
                    }
                    running.fetch_sub(1);
                });
        }
        int rounds = 0;
        while (running.load() > 0)
        {
            // Each round sweeps, but a texture needs two rounds of 6,000 ms to become old enough.
            STimeAdvanceTestMilliSecondes(6000);
            SResourceGarbageCollect(registry, 12.0f);
            if (++rounds % 8 == 0)
                SResourcePurge(registry);
            std::this_thread::yield();
        }
        for (std::thread& user : users)
            user.join();
        // Only after the join, since Destroy logs a resource that is still held.
        SResourceRegistryDestroy(registry);
        EXPECT_TRUE(host.TakeLines().empty());
        EXPECT_TRUE(registry->m_entries.empty());
    }
    STimeClearTestClock();
}
} // namespace
