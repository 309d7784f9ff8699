/*
 * Drives the completion call of a map's load by hand and checks what reaches the scene and the
 * host. The fixture puts the map and a recording scene in slot 2, and the map finds that scene
 * through the slot that names it. The two recorders only collect calls, so every effect of a load
 * is read from their lists and counters. The last tests cover readiness under on-demand download
 * and the values read through the map interface.
 */
#include "engine/scene/map/SMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLightMapResource.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

// The end of a map's load: its nodes placed in its slot's scene only when it loaded, the report
// sent and the global lighting applied whatever the result; and its unload.
namespace
{
// A scene manager that records the nodes it is given and its clears.
class TRecordingScene : public IOctreeSceneManager
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    void Update(float) override {}
    void Render(IRenderInterface*, SViewport*) override {}
    // Only counts. Added keeps its pointers, although the map may have released the nodes by then.
    void Clear() override { ++Clears; }
    void Destroy() override {}
    int32_t AddSceneNode(SGraphicObject* node) override
    {
        // Whatever is passed gets recorded, null included, so the length of the list also shows
        // whether empty entries were held back.
        Added.push_back(node);
        return 1;
    }
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }

    // Borrowed pointers: the map owns the nodes, so compare these only while it still holds them.
    std::vector<SGraphicObject*> Added;
    int32_t Clears = 0;
};

// The scene host with the facade's share of a map's load recorded.
class TMapHost : public TSceneHost
{
public:
    // Reports are kept in a list and not as a flag, so a test can tell one report from two and see
    // which map was named.
    void ReportSceneMapLoaded(SGraphicObject* map) override { Reports.push_back(map); }
    void BindSceneMapCurves() override { ++CurveBinds; }
    void ApplySceneMapGlobalLight(uint32_t mode, uint32_t colour, const SVector3& vector) override
    {
        LightMode = mode;
        LightColour = colour;
        LightVector = vector;
        // The count shows that lighting was applied at all; the stored values alone could not, as
        // they start at zero.
        ++LightApplies;
    }

    std::vector<SGraphicObject*> Reports;
    int32_t CurveBinds = 0;
    int32_t LightApplies = 0;
    uint32_t LightMode = 0;
    uint32_t LightColour = 0;
    SVector3 LightVector{0.0f, 0.0f, 0.0f};
};

class SMapLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Four entries: a node, an empty one, an effect, and a second node with the first one's
        // name. Together they cover skipping null, marking effects and resolving duplicate names.
        // Mode and colour are set away from their defaults, while the light vector keeps its own.
        m_map->SetName("town");
        m_host.SlotMaps[2] = m_map.get();
        m_host.SlotScenes[2] = &m_scene;
        m_map->AddSceneNode(NewNode("SSceneNode", "tree"));
        m_map->AddSceneNode(nullptr);
        m_map->AddSceneNode(NewNode("SEffect", "smoke"));
        m_map->AddSceneNode(NewNode("SSceneNode", "tree"));
        m_map->GlobalLightMode = 3;
        m_map->GlobalColor = 0x11223344u;
    }

    // The caller gets the new object's reference and must pass it on to the map, which releases
    // it.
    static SSceneNode* NewNode(const char* className, const char* name)
    {
        SSceneNode* node = dynamic_cast<SSceneNode*>(SCRuntime::CreateObjectByName(className));
        node->SetName(name);
        return node;
    }

    // Members are built in this order and destroyed in reverse, so the map is created after the
    // host, services and scene and goes away before them.
    TMapHost m_host;
    TMaterialServices m_services;
    TRecordingScene m_scene;
    TObjectPtr<SMap> m_map = TCreate<SMap>("SMap");
};

TEST_F(SMapLoadTest, ALoadedMapPlacesItsNodesInItsSlotsScene)
{
    m_map->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, m_map->IsLoaded());
    const std::vector<SSceneNode*>& nodes = m_map->GetSceneNodes();
    // Three of the four entries arrive, in list order: the null at index 1 is left out, so scene
    // positions and map indexes differ from there on.
    ASSERT_EQ(3u, m_scene.Added.size());
    EXPECT_EQ(nodes[0], m_scene.Added[0]);
    EXPECT_EQ(nodes[2], m_scene.Added[1]);
    EXPECT_EQ(nodes[3], m_scene.Added[2]);
    EXPECT_EQ(1u, static_cast<SEffect*>(nodes[2])->IsMapEffect);
    // The scene's render walk sees the mark through the effect interface.
    EXPECT_EQ(1, static_cast<IEffect*>(static_cast<SEffect*>(nodes[2]))->IsPlacedByMap());
    // Two nodes of one name: the later.
    EXPECT_EQ(nodes[3], m_map->FindSceneNodeByName("tree"));
    EXPECT_EQ(1, m_host.CurveBinds);
    ASSERT_EQ(1u, m_host.Reports.size());
    EXPECT_EQ(m_map.get(), m_host.Reports[0]);
    EXPECT_EQ(1, m_host.LightApplies);
    EXPECT_EQ(3u, m_host.LightMode);
    EXPECT_EQ(0x11223344u, m_host.LightColour);
    EXPECT_EQ(0.8f, m_host.LightVector.z);
    EXPECT_TRUE(m_host.Resources.TakeLines().empty());
}

TEST_F(SMapLoadTest, AFailedOrCancelledLoadPlacesNothingButIsStillReported)
{
    struct Case
    {
        int32_t result;
        int32_t failed;
        size_t lines;
    };
    // Result 0 is a failure with a warning line; -1 is a cancel, which leaves no failed flag and
    // no line. Both cases run on the same map, so the second also shows that the failed flag from
    // the first is cleared.
    for (const Case& c : {Case{0, 1, 1}, Case{-1, 0, 0}})
    {
        SCOPED_TRACE(c.result);
        m_host.Reports.clear();
        m_map->FileOverlapAsynComplete(nullptr, c.result);
        EXPECT_EQ(0, m_map->IsLoaded());
        EXPECT_EQ(c.failed, m_map->IsFailed());
        EXPECT_TRUE(m_scene.Added.empty());
        // The counter is not reset between the cases, so zero here holds for both.
        EXPECT_EQ(0, m_host.CurveBinds);
        EXPECT_EQ(nullptr, m_map->FindSceneNodeByName("tree"));
        EXPECT_EQ(1u, m_host.Reports.size());
        const std::vector<std::string> lines = m_host.Resources.TakeLines();
        ASSERT_EQ(c.lines, lines.size());
        if (c.lines > 0)
        {
            EXPECT_EQ("Tolvek Graphic Warning: Map town Load Failed!", lines[0]);
        }
    }
}

TEST_F(SMapLoadTest, AMapNoSlotNamesOnlyKeepsItsFlags)
{
    // The scene stays in slot 2 and only the map's entry is removed. Nothing is placed, because
    // the map looks for itself among the slots before it uses a scene.
    m_host.SlotMaps[2] = nullptr;
    m_map->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, m_map->IsLoaded());
    EXPECT_TRUE(m_scene.Added.empty());
    EXPECT_TRUE(m_host.Reports.empty());
    EXPECT_EQ(0, m_host.LightApplies);
}

TEST_F(SMapLoadTest, UnloadClearsTheSlotsSceneAndReleasesNodesAndLightMaps)
{
    // The resource is handed over with its reference, so unloading has to release it along with
    // the nodes.
    m_map->SetLightMapResource(
        static_cast<SLightMapResource*>(SCRuntime::CreateObjectByName("SLightMapResource")));
    m_map->FileOverlapAsynComplete(nullptr, 1);
    m_map->Unload();
    // One clear in total, so the load before it did not clear the scene.
    EXPECT_EQ(1, m_scene.Clears);
    EXPECT_TRUE(m_map->GetSceneNodes().empty());
    EXPECT_EQ(nullptr, m_map->GetLightMapResource());
    EXPECT_EQ(nullptr, m_map->FindSceneNodeByName("tree"));
    EXPECT_EQ(nullptr, m_map->GetLightMap(0));
}
} // namespace

namespace
{
TEST_F(SMapLoadTest, ResourcesAreReadyWithoutOnDemandDownloadEvenWhileLoading)
{
    TRecordingLoader loader;
    m_host.Resources.m_loader = &loader;
    SLightMapResource* lightMaps =
        static_cast<SLightMapResource*>(SCRuntime::CreateObjectByName("SLightMapResource"));
    lightMaps->SetName("lights");
    m_map->SetLightMapResource(lightMaps);
    // The map has not completed its load here, yet it answers 1: without on-demand download
    // nothing is waited for.
    EXPECT_EQ(1, m_map->IsResourcesReady());

    m_host.DownloadOnDemand = 1;
    // Now the map's own unfinished load is enough for a 0.
    EXPECT_EQ(0, m_map->IsResourcesReady());
    m_map->FileOverlapAsynComplete(nullptr, 1);
    // Light maps not loaded yet: asked to load, not ready.
    EXPECT_EQ(0, m_map->IsResourcesReady());
    // Counts the requests since the loader was set, so the earlier answers, given while the map
    // was still loading, asked for nothing.
    ASSERT_EQ(1u, loader.m_requests.size());
    EXPECT_EQ("Map/town/lights.SLightMapResource", loader.m_requests[0].fileName);
    lightMaps->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, m_map->IsResourcesReady());
    // The loader is local to this test and is destroyed before the fixture's host, which must not
    // keep a pointer to it.
    m_host.Resources.m_loader = nullptr;
}

TEST_F(SMapLoadTest, TheFacadeReadsThePostProcessingAndDepthOfFieldValues)
{
    // The map was never loaded, so these are the defaults of a new map, read through the interface
    // and not from the fields.
    IMap* map = m_map.get();
    SMapPostRenderValues values;
    map->GetPostRenderValues(&values);
    EXPECT_EQ(0.55f, values.BloomThreshold);
    EXPECT_EQ(1.3f, values.BloomIntensity);
    EXPECT_EQ(0.85f, values.BaseIntensity);
    EXPECT_EQ(2.0f, values.DofStepScale);
    // Started at zero, so the checks below pass only if all three were written. The near and far
    // results are the defaults at index 0 and index 2 of the map's distances.
    float nearDistance = 0.0f;
    float focusDistance = 0.0f;
    float farDistance = 0.0f;
    map->GetDepthOfFieldDistances(&nearDistance, &focusDistance, &farDistance);
    EXPECT_EQ(40.0f, nearDistance);
    EXPECT_EQ(100.0f, focusDistance);
    EXPECT_EQ(28000.0f, farDistance);
}
} // namespace
