/*
 * Renders a frame of the octree scene against fakes and compares, call by call, the stretch of
 * recorded render calls that belongs to the batch passes. The fixture hangs a camera, a map with
 * three nodes and a placeholder list on the host, which is how the scene manager comes by them.
 * Each test sets the host's switches, calls Render and cuts the stretch out of the recorder's list
 * with BatchPasses, so a step that moves, disappears or is added makes the comparison fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/sceneapi/IMap.h"
#include "tests/engine/scene/TLoadingMaterial.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// The water and placeholder steps of the frame's batch passes: where they fall between the
// usage switches and the coronas, and the switches that leave them out.
namespace
{
// A loaded map that lists water surfaces.
class TWaterMap : public SGraphicObject, public TMapDefaults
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
    uint32_t GetFluidCount() override { return static_cast<uint32_t>(Fluids.size()); }
    // An entry may be a node that is no fluid, and an index past the end gives null.
    SGraphicObject* GetFluid(uint32_t index) override
    {
        return index < Fluids.size() ? Fluids[index] : nullptr;
    }

    std::vector<SGraphicObject*> Fluids; // borrowed
};

// The list is reference counted, so the unique_ptr gives back its reference instead of deleting
// the object.
struct TReleaseWaterList
{
    void operator()(SCasualDrawList* list) const { list->Release(); }
};

class SOctreeSceneWaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.Camera = &m_camera;
        m_host.Map = &m_map;
        m_host.CasualDrawList = m_list.get();
        // The order puts a fluid without reflection and a node that is no fluid ahead of the
        // reflecting one, so the frame has to get past both to reach the surface it refreshes.
        m_map.Fluids = {m_plain.get(), m_node.get(), m_reflecting.get()};
        m_reflecting->ReflectionFlag = 1;
        // With the material ready the placeholder is drawn in the same frame; an unready one would
        // be skipped.
        m_material->Ready();
    }

    // A placeholder point, as a skeletal instance adds it during the walk.
    void AddPlaceholder()
    {
        // The point goes straight into the list, without navigation or a camera distance. The 1.0
        // is an arbitrary squared distance: a single point has nothing to be sorted against.
        m_list->GetPoints().push_back(SCasualPoint{m_material.get(), SVector3::ZERO, 1.0f});
    }

    // The calls of the batch passes: from the first usage switch to the last.
    std::vector<std::string> BatchPasses() const
    {
        std::vector<std::string> calls;
        bool inside = false;
        for (const std::string& call : m_ri.Calls)
        {
            // Copying starts at this call and includes it. If it never comes, the result is empty.
            if (call == "SetVertexStreamUsage 1 0")
                inside = true;
            if (inside)
                calls.push_back(call);
            // Tested after the push, so the closing switch is part of the result. The loop ends at
            // the first one, which means a second frame in the same recording would not be seen.
            if (call == "SetIndexStreamUsage 0 0")
                break;
        }
        return calls;
    }

    // Members are built in this order and destroyed in reverse, so the host and the material
    // services exist before the scene, the fluids and the materials and outlast them.
    TSceneHost m_host;
    TMaterialServices m_services;
    TOctreeCamera m_camera;
    TWaterMap m_map;
    TSceneRenderInterface m_ri;
    SViewport m_view;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    TObjectPtr<SFluid> m_plain{TCreate<SFluid>("SFluid")};
    TObjectPtr<SFluid> m_reflecting{TCreate<SFluid>("SFluid")};
    TObjectPtr<SSceneNode> m_node{TCreate<SSceneNode>("SSceneNode")};
    std::unique_ptr<SCasualDrawList, TReleaseWaterList> m_list{new SCasualDrawList()};
    TObjectPtr<TLoadingMaterial> m_material{new TLoadingMaterial(8.0f, 8.0f)};
};
} // namespace

TEST_F(SOctreeSceneWaterTest, WaterAndPlaceholdersTakeTheirStepsInBothBatchPasses)
{
    m_host.WaterEnabled = 1;
    m_host.DownloadOnDemand = 1;
    AddPlaceholder();
    // One point becomes two triangles of six vertices, hence the draw that starts at vertex 0 with
    // 2 primitives and 6 vertices.
    m_scene->Render(&m_ri, &m_view);
    // Only the reflecting fluid has a target to refresh; the map's other node is no fluid.
    const std::vector<std::string> expected = {
        "SetVertexStreamUsage 1 0",
        "SetIndexStreamUsage 1 0",
        "PushState",
        "SetRenderTarget target",
        "SetViewport 0 0 1024 1024",
        "Clear 1 00000000 1 0 0 1",
        "PopState",
        "UpdateVertexStream 0 stream",
        "SetVertexStreamUsage 2 0",
        "SetIndexStreamUsage 2 0",
        "SetTransform 0",
        "SetIndexStream none",
        "SetVertexStream 4 0 stream",
        "SetLighting 0 0 0 0 none 0",
        "SetMaterial material",
        "DrawPrimitive 3 0 2 0 6 0",
        "SetVertexStreamUsage 0 0",
        "SetIndexStreamUsage 0 0",
    };
    EXPECT_EQ(expected, BatchPasses());
    EXPECT_TRUE(m_list->GetPoints().empty());
}

TEST_F(SOctreeSceneWaterTest, TheSwitchesLeaveTheStepsOut)
{
    // The reflecting fluid and a ready point are both present, so the missing steps can come from
    // the switches alone.
    AddPlaceholder();
    m_scene->Render(&m_ri, &m_view);
    const std::vector<std::string> bare = {
        "SetVertexStreamUsage 1 0", "SetIndexStreamUsage 1 0",  "SetVertexStreamUsage 2 0",
        "SetIndexStreamUsage 2 0",  "SetVertexStreamUsage 0 0", "SetIndexStreamUsage 0 0",
    };
    EXPECT_EQ(bare, BatchPasses()) << "water off, no on-demand download";
    EXPECT_EQ(1u, m_list->GetPoints().size()) << "the points wait for the on-demand passes";

    // Water on without a loaded map, on-demand download without a list: nothing either.
    m_ri.Calls.clear();
    // The recorder is emptied first because BatchPasses would otherwise stop at the earlier
    // frame's closing switch and compare that frame again.
    m_host.WaterEnabled = 1;
    m_host.DownloadOnDemand = 1;
    m_host.Map = nullptr;
    m_host.CasualDrawList = nullptr;
    m_scene->Render(&m_ri, &m_view);
    EXPECT_EQ(bare, BatchPasses());
}
