// The scene frame's shadow steps: casters offered during the walk, the fit and the build before
// the buckets, the receivers' pass right after the terrain bucket (the first binding redraws
// the map once), and the lists emptied at the end of every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/light/SShadowProject.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/light/TShadowBench.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

namespace
{
class SShadowFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_host.Quality.MutableRow(1).ShadowMapSize = 256;
        m_host.CurrentRow().ProjectorEnable = 1;
        m_host.CurrentRow().ProjectNum = 20;
        m_host.Map = m_map.get();
        m_host.SlotScenes[0] = m_scene.get();
        m_projector = TCreate<SShadowProject>("SShadowProject");
        m_host.ShadowProject = m_projector.get();
        m_view.reset(new SViewport(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f));
        ICamera* camera = m_view->GetCamera();
        camera->SetClipPlanes(1.0f, 10000.0f);
        camera->SetPosition(SVector3{0.0f, 200.0f, 0.0f});
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->UpdateMatrices();

        m_tile = Add(new TShadowReceiverTile("tile", SVector3{0.0f, 0.0f, 600.0f}, 300.0f));
        m_tile->Projector = m_projector.get();
        m_near = Add(new TShadowCaster("near", SVector3{0.0f, 0.0f, 500.0f}, 10.0f));
        // Beyond 4000 units of the camera.
        m_far = Add(new TShadowCaster("far", SVector3{0.0f, 0.0f, 4500.0f}, 10.0f));
        // Failing its own tests.
        m_quiet = Add(new TShadowCaster("quiet", SVector3{50.0f, 0.0f, 500.0f}, 10.0f));
        m_quiet->Casts = 0;
    }

    void TearDown() override
    {
        m_scene->Clear();
        m_host.ShadowProject = nullptr;
        m_projector.reset();
        m_view.reset();
        SSetSceneCreators(nullptr);
    }

    template <class T> T* Add(T* node)
    {
        m_nodes.emplace_back(node);
        EXPECT_EQ(1, m_scene->AddSceneNode(node));
        return node;
    }

    // Where `call` first stands in the frame's calls (the end when it is not there).
    size_t At(const std::string& call) const
    {
        return static_cast<size_t>(std::find(m_ri.Calls.begin(), m_ri.Calls.end(), call) -
                                   m_ri.Calls.begin());
    }
    size_t Count(const std::string& call) const
    {
        return static_cast<size_t>(std::count(m_ri.Calls.begin(), m_ri.Calls.end(), call));
    }

    TSceneHost m_host;
    TObjectPtr<TShadowMapObject> m_map{new TShadowMapObject()};
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    TObjectPtr<SShadowProject> m_projector;
    std::unique_ptr<SViewport> m_view;
    std::vector<TOctreeNodePtr> m_nodes;
    TShadowReceiverTile* m_tile = nullptr;
    TShadowCaster* m_near = nullptr;
    TShadowCaster* m_far = nullptr;
    TShadowCaster* m_quiet = nullptr;
    TSceneRenderInterface m_ri;
};
} // namespace

TEST_F(SShadowFrameTest, AFrameFitsBuildsDrawsTheReceiversAfterTheTerrainAndEmptiesTheLists)
{
    m_scene->Render(&m_ri, m_view.get());

    // The receiver drew right after the terrain bucket, before the skeletal bucket; its first
    // binding redrew the map once, with the one caster near enough that passes its tests.
    const size_t terrain = At("node render tile");
    const size_t projected = At("node projected tile");
    ASSERT_LT(projected, m_ri.Calls.size());
    EXPECT_LT(terrain, projected);
    EXPECT_LT(projected, At("node render near"));
    EXPECT_EQ(1u, Count("SetRenderTarget target"));
    EXPECT_EQ(1u, Count("node shadow near"));
    EXPECT_EQ(0u, Count("node shadow far"));
    EXPECT_EQ(0u, Count("node shadow quiet"));
    EXPECT_LT(At("SetRenderTarget target"), At("node shadow near"));
    EXPECT_LT(At("node shadow near"), At("node render near"));

    // The fit and the build ran before the receivers: the tile drew with this frame's rows.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m_projector->TextureMatrix.m[i], m_tile->Rows.m[i]) << i;
    EXPECT_NE(1.0f, m_tile->Rows.m[0]);
    EXPECT_EQ(SBox::FINITE, m_projector->ProjectorBox.state);

    // The end of the frame empties every list.
    EXPECT_EQ(0u, m_projector->GetCasterCount());
    EXPECT_EQ(0u, m_projector->GetTerrainReceiverCount());

    // The next frame lists the caster again and redraws the map again, once.
    m_ri.Calls.clear();
    m_scene->Render(&m_ri, m_view.get());
    EXPECT_EQ(1u, Count("node shadow near"));
}

TEST_F(SShadowFrameTest, WithoutCastersNoReceiverRegistersAndTheMapIsNotRedrawn)
{
    m_near->Casts = 0;
    m_scene->Render(&m_ri, m_view.get());
    EXPECT_EQ(1u, Count("node render tile"));
    EXPECT_EQ(0u, Count("node projected tile"));
    EXPECT_EQ(0u, Count("SetRenderTarget target"));
}

TEST_F(SShadowFrameTest, ProjectorsOffFitBuildAndDrawNothingButStillEmptyTheLists)
{
    m_host.CurrentRow().ProjectorEnable = 0;
    m_projector->AddCaster(m_near);
    m_projector->AddTerrainReceiver(m_tile);
    m_scene->Render(&m_ri, m_view.get());
    EXPECT_EQ(0u, Count("node projected tile"));
    EXPECT_EQ(0u, Count("SetRenderTarget target"));
    EXPECT_EQ(SBox::EMPTY, m_projector->ProjectorBox.state);
    EXPECT_EQ(1.0f, m_projector->TextureMatrix.m[0]);
    EXPECT_EQ(0u, m_projector->GetCasterCount());
    EXPECT_EQ(0u, m_projector->GetTerrainReceiverCount());
}
