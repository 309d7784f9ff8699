#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IMeshEdgePass.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// The scene's part of the outline pass: which classified nodes it hands the pass, and where in
// the frame it has the pass draw (before the skeletal bucket, or after the batches when the
// map defers it).
namespace
{
// An outline pass that notes what it is handed into the frame's calls.
class TEdgePass : public IMeshEdgePass
{
public:
    void SetViewport(const SViewport*) override {}
    void AddNode(uint32_t nodeId) override { Ids.push_back(nodeId); }
    void RenderEdgePass(IRenderInterface* renderInterface, SViewport*) override
    {
        static_cast<TSceneRenderInterface*>(renderInterface)
            ->Calls.push_back("edge pass " + std::to_string(Ids.size()));
        Ids.clear();
    }
    uint32_t GetEdgeNodeCount() const override { return static_cast<uint32_t>(Ids.size()); }

    std::vector<uint32_t> Ids;
};

// A loaded map whose deferred-edge flag the test sets.
class TEdgeMap : public SGraphicObject, public TMapDefaults
{
public:
    int32_t IsResourcesReady() override { return 1; }
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float) override {}
    void LoadMapCurve(const char*) override {}
    void UnLoadMapCurve(const char*) override {}
    ILightMap* GetLightMap(int32_t) override { return nullptr; }
    void GetPostRenderValues(SMapPostRenderValues*) override {}
    int32_t IsEdgePassDeferred() override { return Deferred; }

    int32_t Deferred = 0;
};

class SOctreeSceneEdgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.Camera = &m_camera;
        m_host.EdgePass = &m_pass;
    }

    void Add(TOctreeNode* node)
    {
        m_nodes.emplace_back(node);
        EXPECT_EQ(1, m_scene->AddSceneNode(node));
    }

    TOctreeSkeletal* AddSkeletal(const char* name, uint32_t id, float x)
    {
        auto* node = new TOctreeSkeletal(name, SVector3{x, 0.0f, 0.0f}, 10.0f);
        node->SetNodeId(id);
        node->SetRenderFlags(SSceneNode::RENDER_VISIBLE | SSceneNode::RENDER_DYNAMIC);
        node->Outline = 1;
        Add(node);
        return node;
    }

    void Cull()
    {
        m_scene->CullOctree(m_scene->GetRoot(), SOctreeCell::RootCentre(),
                            SOctreeCell::ROOT_HALF_SIZE, &m_camera, 0);
    }

    // The node draws and the pass's draws of the frame, in order.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& call : m_ri.Calls)
            if (call.rfind("node ", 0) == 0 || call.rfind("edge ", 0) == 0)
                draws.push_back(call);
        return draws;
    }

    TSceneHost m_host;
    TOctreeCamera m_camera;
    TEdgePass m_pass;
    TEdgeMap m_map;
    TSceneRenderInterface m_ri;
    SViewport m_view;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<TOctreeNodePtr> m_nodes;
};

TEST_F(SOctreeSceneEdgeTest, OnlyVisibleDynamicInstancesAskingForAnOutlineAreCollected)
{
    AddSkeletal("hero", 7, 0.0f);
    AddSkeletal("plain", 8, 30.0f)->Outline = 0;
    AddSkeletal("placed", 9, 60.0f)->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
    AddSkeletal("hidden", 10, 90.0f)->Hidden = 1;
    TOctreeSkeletal* fading = AddSkeletal("fading", 11, 120.0f);
    fading->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    fading->GetFade()->flags = SNodeFade::FADING | SNodeFade::FADING_OUT;
    Cull();
    EXPECT_EQ(std::vector<uint32_t>{7}, m_pass.Ids);

    // While the facade suppresses outlines nothing is collected.
    m_pass.Ids.clear();
    m_host.OutlineSuppressed = 1;
    Cull();
    EXPECT_TRUE(m_pass.Ids.empty());
}

TEST_F(SOctreeSceneEdgeTest, ThePassDrawsBeforeTheSkeletalBucketOrAfterTheBatchesWhenDeferred)
{
    Add(new TOctreeNode("wall", 0, SVector3{-30.0f, 0.0f, 0.0f}, 10.0f));
    AddSkeletal("hero", 7, 0.0f);
    Add(new TOctreeNode("late", 7, SVector3{30.0f, 0.0f, 0.0f}, 10.0f));
    Cull();
    m_scene->Render(&m_ri, &m_view);
    EXPECT_EQ((std::vector<std::string>{"node render wall", "edge pass 1", "node render hero",
                                        "node prepass late", "node late late"}),
              Draws());

    // The map defers the pass: it comes after the batch passes, before the late list.
    m_host.Map = &m_map;
    m_map.Deferred = 1;
    m_ri.Calls.clear();
    Cull();
    m_scene->Render(&m_ri, &m_view);
    EXPECT_EQ((std::vector<std::string>{"node render wall", "node render hero", "node prepass late",
                                        "edge pass 1", "node late late"}),
              Draws());
    const auto usage = std::find(m_ri.Calls.begin(), m_ri.Calls.end(), "SetVertexStreamUsage 0 0");
    const auto edge = std::find(m_ri.Calls.begin(), m_ri.Calls.end(), "edge pass 1");
    EXPECT_LT(usage - m_ri.Calls.begin(), edge - m_ri.Calls.begin());

    // Without outlined nodes the skeletal bucket leaves the pass alone.
    m_map.Deferred = 0;
    m_nodes[1]->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
    m_ri.Calls.clear();
    Cull();
    m_scene->Render(&m_ri, &m_view);
    EXPECT_EQ((std::vector<std::string>{"node render wall", "node render hero", "node prepass late",
                                        "node late late"}),
              Draws());
}
} // namespace
