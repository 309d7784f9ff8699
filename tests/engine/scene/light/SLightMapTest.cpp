/*
 * Exercises the resource that holds a map's light maps, from the request for its file to saving it
 * again. A load has two halves that the tests drive by hand: LoadFromBuffer reads the entries, and
 * FileOverlapAsynComplete then sets the load state and makes the textures ready. Requests go to a
 * recording loader, so the queue tests need no file on disk. The pending and failed states decide
 * whether another request may be queued, and Clear resets them. The save test works in a temporary
 * folder and reads its own output back.
 */
#include "engine/scene/light/SLightMapResource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/scene/light/SLightMap.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"

// A map's light maps: the resource file beside the map's, its load through the loader and its
// completion, the light maps handed out only while the render quality enables them, and each
// light map's inline texture made ready at once.
namespace
{
class SLightMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the recording loader in place, a request is noted in m_requests and stays pending
        // until a test completes it.
        m_host.Resources.m_loader = &m_loader;
        // Without this GetItem returns null even for a loaded light map.
        m_host.CurrentRow().LightMapEnable = 1;
        // The two names form the path Map/town/lights.SLightMapResource. The owner map is not set
        // here, since some tests need a resource without one.
        m_map->SetName("town");
        m_resource->SetName("lights");
    }

    // An embedded light map holding an embedded texture of no levels.
    static std::string LightMapEntry(const std::string& name)
    {
        TFixtureWriter entry;
        // An embedded object is a 1, its class name, its name and then its body. The light map's
        // body is here one more such object, the texture, so the pattern appears twice.
        entry.U32(1).Str("SLightMap").Str(name).U32(1).Str("STexture").Str(name + "_tex");
        entry.Raw(TTextureBody().Bytes());
        return entry.Bytes();
    }

    // The resource file: a light map, an absent entry, a texture where a light map belongs and
    // a second light map.
    std::string ResourceFile()
    {
        TFixtureWriter file;
        // The count of 4 covers the empty entry too, which is a single 0 with nothing after it.
        // The light maps therefore sit at indexes 0 and 3.
        file.Header(366, "lights").U32(4).Raw(LightMapEntry("lm0")).U32(0);
        // The stray texture has a full body, which the reader must get past for lm1 to start at
        // the right byte.
        file.U32(1).Str("STexture").Str("stray").Raw(TTextureBody().Bytes());
        file.Raw(LightMapEntry("lm1"));
        return file.Bytes();
    }

    // Members are destroyed in reverse order, so the resource and the map go while the loader, the
    // services and the host still exist.
    TSceneHost m_host;
    TMaterialServices m_services;
    TRecordingLoader m_loader;
    TObjectPtr<SSceneNode> m_map = TCreate<SSceneNode>("SSceneNode");
    TObjectPtr<SLightMapResource> m_resource = TCreate<SLightMapResource>("SLightMapResource");
};

TEST_F(SLightMapTest, ItLoadsBesideItsMapOnlyWhenItHasOne)
{
    EXPECT_EQ(0, m_resource->LoadOverlapped(0));
    EXPECT_TRUE(m_loader.m_requests.empty());
    EXPECT_EQ(0, m_resource->IsPending());

    m_resource->SetOwnerMap(m_map.get());
    EXPECT_EQ(1, m_resource->LoadOverlapped(0));
    ASSERT_EQ(1u, m_loader.m_requests.size());
    EXPECT_EQ("Map/town/lights.SLightMapResource", m_loader.m_requests[0].fileName);
    EXPECT_EQ(0, m_loader.m_requests[0].priority);
    // The flag is captured at the moment of posting, so a resource that marked itself pending
    // after the post would fail here.
    EXPECT_EQ(1, m_loader.m_requests[0].pendingWhenPosted);
    // A pending load is not queued twice.
    EXPECT_EQ(0, m_resource->LoadOverlapped(0));
    EXPECT_EQ(1u, m_loader.m_requests.size());

    // The revision request names the same file as the load request.
    m_host.Resources.m_downloadEnabled = 1;
    m_resource->UpdateDownLoadRevision();
    ASSERT_EQ(1u, m_loader.m_revisions.size());
    EXPECT_EQ("Map/town/lights.SLightMapResource", m_loader.m_revisions[0]);
}

TEST_F(SLightMapTest, AFailedResourceIsNotQueuedAgainUntilCleared)
{
    m_resource->SetOwnerMap(m_map.get());
    ASSERT_EQ(1, m_resource->LoadOverlapped(0));
    // A result of 0 reports failure: it ends the pending state and sets the failed one, which
    // blocks the next request.
    m_resource->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, m_resource->IsFailed());
    EXPECT_EQ(0, m_resource->IsPending());
    EXPECT_EQ(0, m_resource->LoadOverlapped(0));
    EXPECT_EQ(1u, m_loader.m_requests.size());

    // Clear keeps the owner map and the names, so the load can be queued again without setting
    // them up anew.
    m_resource->Clear();
    EXPECT_EQ(0, m_resource->IsFailed());
    EXPECT_EQ(1, m_resource->LoadOverlapped(0));
    EXPECT_EQ(2u, m_loader.m_requests.size());
}

TEST_F(SLightMapTest, ARefusedRequestLeavesNothingPending)
{
    m_resource->SetOwnerMap(m_map.get());
    // Pending is set before the post, so a refusal has to take it back; otherwise later requests
    // would be turned away as duplicates.
    m_loader.m_accept = 0;
    EXPECT_EQ(0, m_resource->LoadOverlapped(0));
    EXPECT_EQ(0, m_resource->IsPending());
}

TEST_F(SLightMapTest, NamesThatLeaveTheMapsFolderAreNotLoaded)
{
    // The three names climb at once, start at the root, and climb after first going down:
    // "a/../../b" enters a, returns to Map and then leaves it.
    for (const char* name : {"../town", "/town", "a/../../b"})
    {
        m_map->SetName(name);
        m_resource->SetOwnerMap(m_map.get());
        char path[SGraphicObject::FILE_NAME_SIZE];
        EXPECT_EQ(0, m_resource->GetFilePath(path)) << name;
        EXPECT_EQ(0, m_resource->LoadOverlapped(0)) << name;
    }
    EXPECT_TRUE(m_loader.m_requests.empty());
}

TEST_F(SLightMapTest, ALoadedFileHandsOutLightMapsWithReadyTextures)
{
    const std::string file = ResourceFile();
    ASSERT_EQ(1, SGraphicObject::LoadFromBuffer(m_resource.get(), file.data(),
                                                static_cast<uint32_t>(file.size())));
    // The absent and the stray entry keep their places in the count, so indexes match the file.
    ASSERT_EQ(4u, m_resource->GetCount());
    SLightMap* first = m_resource->GetItem(0);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("lm0", first->GetName());
    EXPECT_EQ(nullptr, m_resource->GetItem(1));
    // Index 2 held the texture, which is not a light map and reads as null like the absent entry.
    // Indexes 4 and -1 lie outside the list.
    EXPECT_EQ(nullptr, m_resource->GetItem(2));
    ASSERT_NE(nullptr, m_resource->GetItem(3));
    EXPECT_EQ(nullptr, m_resource->GetItem(4));
    EXPECT_EQ(nullptr, m_resource->GetItem(-1));
    // Not ready before the load completes.
    ASSERT_NE(nullptr, first->GetTexture());
    // The texture object exists after the read, but it is not handed out as loaded until the
    // completion below.
    EXPECT_EQ(nullptr, first->GetLoadedResource());

    m_resource->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, m_resource->IsLoaded());
    EXPECT_EQ(first->GetTexture(), first->GetLoadedResource());
    EXPECT_EQ(first->GetTexture(), first->GetLoadedTexture());
    EXPECT_EQ(1u, first->GetTexture()->InlineData);
    EXPECT_NE(nullptr, m_resource->GetItem(3)->GetLoadedResource());

    // The quality setting is looked up on each call, so turning it off hides light maps that are
    // already loaded.
    m_host.CurrentRow().LightMapEnable = 0;
    EXPECT_EQ(nullptr, m_resource->GetItem(0));
}

TEST_F(SLightMapTest, ACountBeyondTheFileFailsTheRead)
{
    TFixtureWriter file;
    // The count claims 1,073,741,824 entries while a single one follows. The read must fail and
    // leave the list empty.
    file.Header(366, "lights").U32(0x40000000u).Raw(LightMapEntry("lm0"));
    EXPECT_EQ(0, SGraphicObject::LoadFromBuffer(m_resource.get(), file.Bytes().data(),
                                                static_cast<uint32_t>(file.Bytes().size())));
    EXPECT_EQ(0u, m_resource->GetCount());
}

TEST_F(SLightMapTest, ALightMapReleasesItsTexturesDeviceCopy)
{
    TObjectPtr<SLightMap> lightMap = TCreate<SLightMap>("SLightMap");
    STexture* texture = static_cast<STexture*>(SCRuntime::CreateObjectByName("STexture"));
    // The key is taken now because the texture goes with the light map at the reset, after which
    // the pointer must not be used.
    const uint64_t key = texture->GetTextureHandle();
    lightMap->SetTexture(texture);
    // A light map's size includes its texture's as well as its own, hence strictly greater.
    EXPECT_GT(lightMap->GetMemorySize(), texture->GetMemorySize());
    lightMap.reset();
    ASSERT_FALSE(TMaterialServices::Released().empty());
    EXPECT_EQ(key, TMaterialServices::Released().front());
}

TEST_F(SLightMapTest, ClearDropsTheLightMapsAndTheLoadState)
{
    const std::string file = ResourceFile();
    ASSERT_EQ(1, SGraphicObject::LoadFromBuffer(m_resource.get(), file.data(),
                                                static_cast<uint32_t>(file.size())));
    m_resource->FileOverlapAsynComplete(nullptr, 1);
    m_resource->Clear();
    EXPECT_EQ(0u, m_resource->GetCount());
    EXPECT_EQ(0, m_resource->IsLoaded());
    // The quality setting is still on, so the null comes from the emptied list.
    EXPECT_EQ(nullptr, m_resource->GetItem(0));
}

TEST_F(SLightMapTest, SavingNeedsAnOwningMapAndWritesTheFileBesideIt)
{
    EXPECT_EQ(0, m_resource->Save());

    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tolvek-lightmap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Map" / "town");
    {
        // Save writes to a path relative to the current directory, so the test moves into the
        // temporary folder first.
        TCurrentDir inside(folder.string());
        const std::string file = ResourceFile();
        ASSERT_EQ(1, SGraphicObject::LoadFromBuffer(m_resource.get(), file.data(),
                                                    static_cast<uint32_t>(file.size())));
        // Reading from a buffer needed no owner; saving does, since the map's name is part of the
        // path.
        m_resource->SetOwnerMap(m_map.get());
        ASSERT_EQ(1, m_resource->Save());
        std::ifstream in("Map/town/lights.SLightMapResource", std::ios::binary);
        const std::string saved((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Absent and stray entries are written as absent.
        TFixtureWriter expected;
        // The stray texture becomes a 0 instead of being dropped, which keeps lm1 at index 3.
        expected.Header(366, "lights").U32(4).Raw(LightMapEntry("lm0")).U32(0).U32(0);
        expected.Raw(LightMapEntry("lm1"));
        EXPECT_EQ(expected.Bytes().size(), saved.size());
        EXPECT_EQ(expected.Bytes().substr(0, 16), saved.substr(0, 16));

        // A fresh resource reads the saved bytes, so nothing left in the first one can hide a
        // missing entry.
        TObjectPtr<SLightMapResource> again = TCreate<SLightMapResource>("SLightMapResource");
        ASSERT_EQ(1, SGraphicObject::LoadFromBuffer(again.get(), saved.data(),
                                                    static_cast<uint32_t>(saved.size())));
        EXPECT_EQ(4u, again->GetCount());
        EXPECT_NE(nullptr, again->GetItem(3));
    }
    std::filesystem::remove_all(folder);
}
} // namespace
