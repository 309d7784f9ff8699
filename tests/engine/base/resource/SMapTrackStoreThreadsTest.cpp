/*
 * Loads the map tracks on one thread while the main thread acts as the render thread on the same
 * store and registry. The files are written before the loader starts, and an atomic flag ends the
 * main loop once the load has returned. After the join, the test checks that each action was
 * stored and post-loaded once and that its texture is still the registry's own.
 */
#include "engine/base/resource/SMapTrackStore.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/base/system/STime.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/resource/TTrackFiles.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
constexpr int MAPS = 6;
constexpr int ACTIONS = 30; // each name twice in a file: the second is released
// Stored actions have even numbers, so they name only t0, t2, t4, t6 and t8. The odd textures are
// named only by released duplicates, so the sweep can find them idle.
constexpr int TEXTURES = 10;

uint32_t Key(const std::string& name)
{
    return SToCrc32(name.data(), static_cast<int32_t>(name.size()));
}

// The loader thread reads the tracks, whose actions find their textures in
// the registry, while the render thread sweeps and purges the registry, looks
// actions up and post-loads them.
TEST(SMapTrackStoreThreadsTest, TracksAreReadWhileTheRegistryIsSwept)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    STimeSetTestMilliSecondes(1000000);
    SSetCameraActionMapNameFunc(&TSetActionMapName);
    {
        // The inner scope destroys the host before the name function and the test clock are reset.
        TResourceHost host;
        std::string list;
        for (int map = 0; map < MAPS; ++map)
        {
            std::string objects;
            for (int action = 0; action < ACTIONS; ++action)
            {
                // Actions 0 and 1 are both a0, and 28 and 29 are both a14.
                std::string name = "a" + std::to_string(action / 2);
                std::string texture = "t" + std::to_string(action % TEXTURES);
                objects +=
                    TEmbeddedAction(name.c_str(), static_cast<uint32_t>(action), texture.c_str());
            }
            TWriteTrack("m" + std::to_string(map), TTrackFile(objects, ACTIONS));
            list += "m" + std::to_string(map) + "\r\n";
        }
        TWriteTrackList(list);

        std::atomic<bool> done{false};
        std::thread loader(
            [&]
            {
                LoadMapMatinee(&host);
                done.store(true);
            });
        int rounds = 0;
        while (!done.load())
        {
            // Each round advances the clock by a full idle time and hands the sweep its full 12
            // seconds, so no round is too early to free something.
            STimeAdvanceTestMilliSecondes(12000);
            SResourceGarbageCollect(&host.m_registry, 12.0f);
            if (rounds % 4 == 0)
                SResourcePurge(&host.m_registry);
            // Null until the whole list is read, so the name is not looked at while the loader may
            // still be storing actions.
            SGraphicObject* found = host.m_store->Find(Key("m0"), Key("a0"));
            if (found != nullptr)
            {
                EXPECT_EQ(static_cast<TCameraAction*>(found)->m_mapName, "m0");
            }
            PostLoadMapMatinee(&host);
            ++rounds;
            std::this_thread::yield();
        }
        // The loop may have post-loaded the actions already, if the state turned to read before
        // the flag was seen. The call after the join then does nothing, and the counters are 1
        // either way.
        loader.join();
        // The tracks are read: one more frame post-loads them.
        PostLoadMapMatinee(&host);

        EXPECT_TRUE(host.TakeLines().empty());
        EXPECT_EQ(host.m_store->GetState(), SMapTrackStore::STATE_POST_LOADED);
        EXPECT_EQ(host.m_store->GetMapCount(), static_cast<uint32_t>(MAPS));
        for (int map = 0; map < MAPS; ++map)
        {
            std::string mapName = "m" + std::to_string(map);
            EXPECT_EQ(host.m_store->GetActionCount(Key(mapName)), ACTIONS / 2u);
            for (int action = 0; action < ACTIONS / 2; ++action)
            {
                auto* stored = static_cast<TCameraAction*>(
                    host.m_store->Find(Key(mapName), Key("a" + std::to_string(action))));
                ASSERT_NE(stored, nullptr);
                // The first of two equal names stays: a7 comes from actions 14 and 15 and holds
                // 14.
                EXPECT_EQ(stored->m_value, static_cast<uint32_t>(action * 2));
                EXPECT_EQ(stored->m_postLoads.load(), 1);
                ASSERT_NE(stored->m_texture, nullptr);
                EXPECT_EQ(
                    stored->m_texture,
                    SResourceFind(&host.m_registry,
                                  SResourceKey(nullptr, "STexture", stored->m_texture->GetName())));
            }
        }
    }
    SSetCameraActionMapNameFunc(nullptr);
    STimeClearTestClock();
}
} // namespace
