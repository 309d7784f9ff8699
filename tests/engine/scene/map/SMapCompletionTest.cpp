#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/node/SSceneNode.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/map/TNavFixture.h"

// What a map's load completion does beyond placing its nodes: the collision shapes of its
// static meshes registered with its slot's navigation, its fluids listed (and forgotten when it
// empties), and the materials of its volumes waited for while resources download on demand.
namespace
{
class SMapCompletionTest : public TNavFixture
{
protected:
    void SetUp() override
    {
        TNavFixture::SetUp();
        m_smap->SetName(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_host.SlotMaps[0] = m_smap.get();
    }

    template <class T> T* Place(const char* className, const char* name)
    {
        T* node = static_cast<T*>(SCRuntime::CreateObjectByName(className));
        node->SetName(name);
        m_smap->AddSceneNode(node);
        return node;
    }

    TMaterialServices m_services;
    TObjectPtr<SMap> m_smap = TCreate<SMap>("SMap");
};

TEST_F(SMapCompletionTest, CollisionShapesOfStaticMeshesJoinTheSlotsNavigation)
{
    m_host.SlotNavigations[0] = Load(TNavFileLayout{});
    ASSERT_EQ(1, m_readResult);
    SStaticMeshInstance* rock = Place<SStaticMeshInstance>("SStaticMeshInstance", "rock");
    rock->SetNodeId(7);
    rock->HasCollisionShape = 1;
    rock->CollisionShape = Box(0, 0, 0, 10, 10, 10);
    SStaticMeshInstance* bush = Place<SStaticMeshInstance>("SStaticMeshInstance", "bush");
    bush->SetNodeId(8);
    bush->CollisionShape = Box(100, 0, 0, 110, 10, 10);

    m_smap->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, m_navigation->IsNavigationLoaded());
    EXPECT_EQ(1u, m_navigation->GetCollisionCount());
    EXPECT_EQ(1, m_navigation->PointCollides(SVector3{5, 5, 5}, -1));
    EXPECT_EQ(0, m_navigation->PointCollides(SVector3{5, 5, 5}, 7));
    EXPECT_EQ(0, m_navigation->PointCollides(SVector3{105, 5, 5}, -1));
}

TEST_F(SMapCompletionTest, AFailedLoadRegistersNoShapeButStillReadsTheNavigation)
{
    TNavFileLayout layout;
    m_host.SlotNavigations[0] = Load(layout);
    m_navigation->SetLoaded(0);
    SStaticMeshInstance* rock = Place<SStaticMeshInstance>("SStaticMeshInstance", "rock");
    rock->SetNodeId(7);
    rock->HasCollisionShape = 1;
    rock->CollisionShape = Box(0, 0, 0, 10, 10, 10);
    m_smap->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, m_navigation->IsNavigationLoaded());
    EXPECT_EQ(0u, m_navigation->GetCollisionCount());
}

// A navigation file that is there but is none, or cannot be read, fails the map that loaded, with
// a line naming the file: nothing could be placed on it. A map without a navigation file loads
// as before, and a map that failed is not told again.
TEST_F(SMapCompletionTest, ADamagedNavigationFileFailsTheMapNamingIt)
{
    const std::string sound = TNavFileBytes(TNavFileLayout{});
    struct Case
    {
        const char* what;
        const char* bytes; // null: no file
        size_t size;
        int32_t result;
        int32_t failed;
        const char* line;
    };
    const std::string noise = "\x5d\xf7\x9d\xb8\x81\x7f\x13\x02\xa0\x44\x91\x0e\x77\x3c\xe1"
                              "\x08\xbb\x52\x6f\xc4\x19\x2d\xfa\x90";
    const Case cases[] = {
        {"noise", noise.data(), noise.size(), 1, 1,
         " is not a navigation file: cut short or damaged"},
        {"cut short", sound.data(), sound.size() / 2, 1, 1,
         " is not a navigation file: cut short or damaged"},
        {"empty", "", 0, 1, 1, " is empty"},
        {"no file", nullptr, 0, 1, 0, nullptr},
        {"a map that failed itself", noise.data(), noise.size(), 0, 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_host.Resources.TakeLines();
        std::filesystem::remove(m_name);
        if (c.bytes != nullptr)
            TWriteFileBytesIn(m_name, std::string(c.bytes, c.size));
        if (m_navigation == nullptr)
            m_navigation = SNavigation::LoadByMapName(m_name.c_str());
        m_host.SlotNavigations[0] = m_navigation;
        m_smap->FileOverlapAsynComplete(nullptr, c.result);
        EXPECT_EQ(c.failed, m_smap->IsFailed());
        EXPECT_EQ(1 - c.failed, m_smap->IsLoaded());
        EXPECT_EQ(1, m_navigation->IsNavigationLoaded());
        std::vector<std::string> expected;
        if (c.line != nullptr)
            expected.push_back(std::string("Tolvek Graphic Warning: Map ") + m_smap->GetName() +
                               ": its navigation file " + m_name + c.line);
        if (c.failed != 0)
            expected.push_back(std::string("Tolvek Graphic Warning: Map ") + m_smap->GetName() +
                               " Load Failed!");
        EXPECT_EQ(expected, m_host.Resources.TakeLines());
    }
}

TEST_F(SMapCompletionTest, FluidsAreListedAtCompletionAndForgottenOnUnload)
{
    Place<SSceneNode>("SSceneNode", "stone");
    SFluid* lake = Place<SFluid>("SFluid", "lake");
    SFluid* pond = Place<SFluid>("SFluid", "pond");
    EXPECT_TRUE(m_smap->GetFluids().empty());
    m_smap->FileOverlapAsynComplete(nullptr, 1);
    ASSERT_EQ(2u, m_smap->GetFluids().size());
    EXPECT_EQ(lake, m_smap->GetFluids()[0]);
    EXPECT_EQ(pond, m_smap->GetFluids()[1]);
    m_smap->Unload();
    EXPECT_TRUE(m_smap->GetFluids().empty());
}

TEST_F(SMapCompletionTest, NodesAreFoundByNameInListOrderBeforeTheMapIsReady)
{
    SSceneNode* first = Place<SSceneNode>("SSceneNode", "gate");
    Place<SSceneNode>("SSceneNode", "gate");
    IMap* map = m_smap.get();
    EXPECT_EQ(first, map->FindMapNodeByName("gate"));
    EXPECT_EQ(nullptr, map->FindMapNodeByName("gat"));
    EXPECT_EQ(nullptr, map->FindMapNodeByName(nullptr));
    // The name map answers only once the map is ready, and with the later node.
    EXPECT_EQ(nullptr, m_smap->FindSceneNodeByName("gate"));
}

TEST_F(SMapCompletionTest, OnDemandTheMapWaitsForTheMaterialsOfItsVolumes)
{
    TRecordingLoader loader;
    m_host.Resources.m_loader = &loader;
    m_host.DownloadOnDemand = 1;
    TObjectPtr<SMaterial> fog = TCreate<SMaterial>("STexture");
    fog->SetName("fog");
    TObjectPtr<SMaterial> failed = TCreate<SMaterial>("STexture");
    failed->FileOverlapAsynComplete(nullptr, 0);
    SVolume* volume = Place<SVolume>("SVolume", "valley");
    volume->SetMaterial(0, fog.get());
    volume->SetMaterial(2, failed.get());
    // A material of another node is not the map's concern.
    TObjectPtr<SMaterial> other = TCreate<SMaterial>("STexture");
    Place<SSceneNode>("SSceneNode", "stone")->SetMaterial(0, other.get());
    m_smap->FileOverlapAsynComplete(nullptr, 1);

    EXPECT_EQ(0, m_smap->CheckResourcesReady());
    ASSERT_EQ(1u, loader.m_requests.size());
    EXPECT_EQ(fog.get(), loader.m_requests[0].object);
    fog->FileOverlapAsynComplete(nullptr, 1);
    // A material that failed does not hold the map back.
    EXPECT_EQ(1, m_smap->CheckResourcesReady());
    m_host.Resources.m_loader = nullptr;
}
} // namespace
