// The shadow projector: its map, its casters and receivers, the fits to the casters and to the
// view with the light's heading, the uniform zoom and the trapezoidal warp, the map's lazy
// redraw, and the scene frame that drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/light/SShadowProject.h"
#include "engine/scene/light/SShadowProjectorMaterial.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/TVectorExpect.h"
#include "tests/engine/scene/light/TShadowBench.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

namespace
{
constexpr float PI = 3.14159265358979f;

// (x / w, y / w) of a point through a matrix.
SVector3 Projected(const SMatrix4& m, const SVector3& p)
{
    SVector3 out;
    STransformPointsProjected(m, &out, &p, 1);
    return out;
}

class SShadowProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_host.Quality.MutableRow(1).ShadowMapSize = 512;
        m_host.CurrentRow().ProjectorEnable = 1;
        m_host.CurrentRow().ProjectNum = 20;
        m_host.Map = m_map.get();
        m_host.SlotScenes[0] = m_scene.get();
        m_projector = TCreate<SShadowProject>("SShadowProject");
        m_host.ShadowProject = m_projector.get();
        m_view.reset(new SViewport(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f));
        m_camera = dynamic_cast<SCamera*>(m_view->GetCamera());
        m_camera->SetClipPlanes(1.0f, 10000.0f);
    }

    void TearDown() override
    {
        m_host.ShadowProject = nullptr;
        m_casters.clear();
        m_projector.reset();
        m_view.reset();
        m_scene->Clear();
        SSetSceneCreators(nullptr);
    }

    // Aims the main camera from `eye` along `forward`.
    void Aim(const SVector3& eye, const SVector3& forward)
    {
        m_camera->SetPosition(eye);
        m_camera->LookAt(eye + forward, SVector3{0.0f, 1.0f, 0.0f});
        m_camera->UpdateMatrices();
    }

    TShadowCaster* Caster(const char* name, const SVector3& position, float half = 10.0f)
    {
        m_casters.emplace_back(new TShadowCaster(name, position, half));
        return m_casters.back().get();
    }

    SLight* AddLight(const char* name, uint32_t kind, const SVector3& position, float range)
    {
        TObjectPtr<SLight> light = TCreate<SLight>("SLight");
        light->SetName(name);
        light->Kind = kind;
        light->Range = range;
        light->SetPosition(position, 0);
        light->PostLoad();
        EXPECT_EQ(1, m_scene->AddSceneNode(light.get()));
        m_lights.push_back(std::move(light));
        return m_lights.back().get();
    }

    // The scene's light walk with a camera that sees everything.
    void SelectLights()
    {
        TOctreeCamera everything;
        m_scene->CullOctree(m_scene->GetRoot(), SOctreeCell::RootCentre(),
                            SOctreeCell::ROOT_HALF_SIZE, &everything, 0);
        m_scene->SelectLights(&everything);
        for (uint32_t i = 0; i < SOctreeSceneManager::BUCKET_COUNT; ++i)
            const_cast<std::vector<SSceneNode*>&>(m_scene->GetBucket(i)).clear();
    }

    // The near and far points of the main view's slice, as the fit to the view builds them.
    std::vector<SVector3> ViewSlice(float farDistance)
    {
        const SVector3 eye = m_camera->GetPosition(0);
        const SVector3 up = m_camera->GetUp(0);
        const SVector3 right = m_camera->GetRight(0);
        const SVector3 centre = eye + m_camera->GetDirection(0) * 50.0f;
        const float hh = 50.0f * SFastTan(m_camera->GetFov() / 2.0f);
        const float hw = hh * m_camera->GetAspect();
        std::vector<SVector3> points = {
            centre + up * hh - right * hw, centre + up * hh + right * hw,
            centre - up * hh + right * hw, centre - up * hh - right * hw};
        for (int i = 0; i < 4; ++i)
            points.push_back(eye + (points[i] - eye).Normalised() * farDistance);
        return points;
    }

    SMatrix4 LightViewProjection()
    {
        SCamera* shadow = m_projector->GetShadowCamera();
        return shadow->GetViewMatrix() * shadow->GetProjMatrix();
    }

    TSceneHost m_host;
    TObjectPtr<TShadowMapObject> m_map{new TShadowMapObject()};
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    TObjectPtr<SShadowProject> m_projector;
    std::unique_ptr<SViewport> m_view;
    SCamera* m_camera = nullptr;
    std::vector<TObjectPtr<TShadowCaster>> m_casters;
    std::vector<TObjectPtr<SLight>> m_lights;
    TSceneRenderInterface m_ri;
};
} // namespace

TEST_F(SShadowProjectTest, TheMapKeepsTheSideOfRowOneAndTheProjectorItsDefaults)
{
    ASSERT_NE(nullptr, m_projector);
    EXPECT_EQ(15000.0f, m_projector->Depth);
    EXPECT_EQ(1u, m_projector->Orthographic);
    EXPECT_EQ(512u, m_projector->GetShadowMapSize());
    SShadowProjectorMaterial* map = m_projector->GetShadowMap();
    EXPECT_EQ(512u, map->Width);
    EXPECT_EQ(512u, map->Height);
    EXPECT_EQ(0u, map->HasDepth);
    EXPECT_EQ(2u, map->BlendMode);
    EXPECT_EQ(1u, map->Dirty);
    EXPECT_EQ(map, map->GetResultTexture());
    EXPECT_EQ(map, m_projector->GetProjectorTexture());
    EXPECT_EQ(m_projector.get(), map->Owner);

    // A quality change to a level of another side leaves the map as it was made.
    m_projector->SetShadowMapSize(2048);
    EXPECT_EQ(512u, m_projector->GetShadowMapSize());
    EXPECT_EQ(512u, map->Width);

    // A row-one side of 0 gives a projector without a map side (the facade then clears the
    // view's shadow flag).
    m_host.Quality.MutableRow(1).ShadowMapSize = 0;
    TObjectPtr<SShadowProject> none = TCreate<SShadowProject>("SShadowProject");
    EXPECT_EQ(0u, none->GetShadowMapSize());

    // The memory figure counts the caster and terrain lists' capacities.
    const uint32_t bare = m_projector->GetMemorySize();
    for (int i = 0; i < 3; ++i)
        m_projector->AddCaster(Caster("c", SVector3::ZERO));
    const uint32_t grown = m_projector->GetMemorySize();
    EXPECT_GE(grown - bare, 3u * sizeof(void*));
    EXPECT_EQ(0u, (grown - bare) % sizeof(void*));
}

TEST_F(SShadowProjectTest, CastersStopAtProjectNumAndOnlyAListedOneDirtiesTheMap)
{
    for (int i = 0; i < 25; ++i)
    {
        if (i == 20)
            m_projector->GetShadowMap()->Dirty = 0;
        m_projector->AddCaster(Caster(("c" + std::to_string(i)).c_str(), SVector3::ZERO));
    }
    ASSERT_EQ(20u, m_projector->GetCasterCount());
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(m_casters[i].get(), m_projector->GetCasters()[i]);
    // The five beyond the limit left the flag alone.
    EXPECT_EQ(0u, m_projector->GetShadowMap()->Dirty);

    m_projector->ClearFrameLists();
    m_projector->AddCaster(m_casters[0].get());
    EXPECT_EQ(1u, m_projector->GetShadowMap()->Dirty);
    m_host.CurrentRow().ProjectNum = 0;
    m_projector->ClearFrameLists();
    m_projector->AddCaster(m_casters[0].get());
    EXPECT_EQ(0u, m_projector->GetCasterCount());
}

TEST_F(SShadowProjectTest, ReceiversRegisterOnlyWhileCastersAreListedAndDrawInTheirOrder)
{
    TObjectPtr<TShadowReceiverTile> first{new TShadowReceiverTile("first", SVector3::ZERO, 5.0f)};
    TObjectPtr<TShadowReceiverTile> second{new TShadowReceiverTile("second", SVector3::ZERO, 5.0f)};
    first->Projector = m_projector.get();
    second->Projector = m_projector.get();
    EXPECT_EQ(0, m_projector->TestCaster(first.get(), first->GetWorldBox()));
    m_projector->AddCaster(Caster("c", SVector3::ZERO));
    EXPECT_EQ(1, m_projector->TestCaster(first.get(), first->GetWorldBox()));
    m_projector->ProjectorBox = SBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, SBox::FINITE};
    EXPECT_EQ(m_projector->ProjectorBox.maximum.x, m_projector->GetCasterBox().maximum.x);

    m_projector->AddTerrainReceiver(second.get());
    m_projector->AddTerrainReceiver(first.get());
    m_projector->AddTerrainReceiver(nullptr);
    ASSERT_EQ(2u, m_projector->GetTerrainReceiverCount());
    m_projector->DrawReceivers(&m_ri, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"node projected second", "PushState",
                                        "SetRenderTarget target", "SetViewport 0 0 512 512",
                                        "Clear 1 00000000 0 0 0 1", "SetDepthOfField 0 0 0 0",
                                        "node shadow c", "SetDepthOfField 0 10 20 30", "PopState",
                                        "node projected first"}),
              m_ri.Calls);
    EXPECT_EQ(0u, m_projector->GetTerrainReceiverCount());
    EXPECT_EQ(m_view.get(), m_projector->GetShadowMap()->CurrentView);
}

TEST_F(SShadowProjectTest, TheMapRedrawsOnlyWhenDirtyWithAnOwnerAndAView)
{
    SShadowProjectorMaterial* map = m_projector->GetShadowMap();
    TShadowCaster* caster = Caster("c", SVector3::ZERO);
    m_projector->AddCaster(caster);
    // No view yet: nothing, and the map stays dirty.
    map->RenderContent(&m_ri);
    EXPECT_TRUE(m_ri.Calls.empty());
    EXPECT_EQ(1u, map->Dirty);

    // A map that cannot be bound pops the state and stops; it is not tried again this frame.
    m_projector->SetDrawViewport(m_view.get());
    m_ri.FailingSlots = {"SetRenderTarget"};
    map->RenderContent(&m_ri);
    map->RenderContent(&m_ri);
    EXPECT_EQ((std::vector<std::string>{"PushState", "SetRenderTarget target", "PopState"}),
              m_ri.Calls);
    EXPECT_EQ(0u, map->Dirty);

    // The casters draw with the shadow view and the shadow camera's projection times the warp;
    // the map's second-pass setting is off meanwhile and then restored from the map.
    m_ri.FailingSlots.clear();
    m_ri.Calls.clear();
    m_host.CurrentRow().UseDOF = 1;
    m_projector->SecondMatrix.m[0] = 3.0f;
    m_projector->AddCaster(Caster("plain", SVector3::ZERO));
    m_projector->AddCaster(caster);
    map->RenderContent(&m_ri);
    EXPECT_EQ((std::vector<std::string>{
                  "PushState", "SetRenderTarget target", "SetViewport 0 0 512 512",
                  "Clear 1 00000000 0 0 0 1", "SetDepthOfField 0 0 0 0", "node shadow c",
                  "node shadow plain", "node shadow c", "SetDepthOfField 1 10 20 30", "PopState"}),
              m_ri.Calls);
    EXPECT_EQ(&m_projector->GetShadowView(), caster->LastView);
    const SMatrix4 expected =
        m_projector->GetShadowCamera()->GetProjMatrix() * m_projector->SecondMatrix;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected.m[i], caster->LastProjection.m[i]) << i;

    // Without a map object the second-pass setting is left alone.
    m_host.Map = nullptr;
    m_ri.Calls.clear();
    map->Dirty = 1;
    m_projector->ClearFrameLists();
    m_projector->AddCaster(caster);
    map->RenderContent(&m_ri);
    EXPECT_EQ(
        (std::vector<std::string>{"PushState", "SetRenderTarget target", "SetViewport 0 0 512 512",
                                  "Clear 1 00000000 0 0 0 1", "node shadow c", "PopState"}),
        m_ri.Calls);
}

TEST_F(SShadowProjectTest, TheLightHeadingComesFromTheDirectionalLightBeforeANearerPointLight)
{
    // No light: yaw 0.
    EXPECT_EQ(0.0f, SShadowProject::LightYaw(nullptr, SVector3::ZERO));
    SLight* lamp = AddLight("lamp", SLight::KIND_POINT, SVector3{10.0f, 0.0f, 0.0f}, 1000.0f);
    // A point light aims at the target.
    EXPECT_NEAR(std::atan2(-1.0f, 1.0f),
                SShadowProject::LightYaw(lamp, SVector3{0.0f, 0.0f, 10.0f}), 1e-5f);
    SLight* sun = AddLight("sun", SLight::KIND_DIRECTIONAL, SVector3{0.0f, 9000.0f, 0.0f}, 1.0f);
    sun->SetOrientation(SQuaternion::FromYawPitchRoll(0.7f, 0.4f, 0.0f));
    EXPECT_NEAR(0.7f, SShadowProject::LightYaw(sun, SVector3::ZERO), 1e-3f);

    // The fit to the casters takes the directional light though the lamp is nearer.
    SelectLights();
    m_projector->AddCaster(Caster("c", SVector3{0.0f, 0.0f, 0.0f}));
    m_projector->FitToCasters();
    SVector3 expected;
    SShadowProject::OrientationOf(0.7f, 0.3f * PI, &expected);
    // Within the table's precision of the light's own angles.
    const SVector3 forward = m_projector->GetOrientation().Rotate(SVector3{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(expected.x, forward.x, 1e-3f);
    EXPECT_NEAR(expected.y, forward.y, 1e-3f);
    EXPECT_NEAR(expected.z, forward.z, 1e-3f);
}

TEST_F(SShadowProjectTest, TheOrientationTurnsZOntoTheDirectionOfYawAndPitch)
{
    const float cases[][2] = {{0.0f, 0.3f * PI}, {0.7f, 0.4f}, {-2.5f, 1.2f}, {3.0f, -0.5f}};
    for (const auto& c : cases)
    {
        SVector3 v;
        const SQuaternion q = SShadowProject::OrientationOf(c[0], c[1], &v);
        TExpectNear(SVector3{std::sin(c[0]) * std::cos(c[1]), -std::sin(c[1]),
                             std::cos(c[0]) * std::cos(c[1])},
                    v, "direction");
        TExpectNear(v, q.Rotate(SVector3{0.0f, 0.0f, 1.0f}), "turned z");
        // No roll: the turned x axis stays level.
        EXPECT_NEAR(0.0f, q.Rotate(SVector3{1.0f, 0.0f, 0.0f}).y, 1e-4f);
    }
}

TEST_F(SShadowProjectTest, TheFitToTheCastersBoxesTheSkeletalCastersWithAMargin)
{
    // Without a loaded map nothing changes.
    m_host.Map = nullptr;
    m_projector->AddCaster(Caster("c", SVector3{100.0f, 0.0f, 0.0f}));
    m_projector->FitToCasters();
    TExpectNear(SVector3::ZERO, m_projector->GetPosition(), "unchanged");
    EXPECT_EQ(SBox::EMPTY, m_projector->GetViewSliceBox().state);

    // Two casters 10 in half-size: the box with 15 more on every side; no light, so yaw 0
    // and pitch 0.3 pi; the projector stands back half the diagonal along the light.
    m_host.Map = m_map.get();
    m_projector->AddCaster(Caster("d", SVector3{0.0f, 0.0f, 100.0f}));
    m_projector->FitToCasters();
    const SBox& box = m_projector->GetViewSliceBox();
    TExpectNear(SVector3{-25.0f, -25.0f, -25.0f}, box.minimum, "minimum");
    TExpectNear(SVector3{125.0f, 25.0f, 125.0f}, box.maximum, "maximum");
    SVector3 v;
    SShadowProject::OrientationOf(0.0f, 0.3f * PI, &v);
    const float diagonal = (box.maximum - box.minimum).Length();
    TExpectNear(SVector3{50.0f, 0.0f, 50.0f} - v * (diagonal / 2.0f), m_projector->GetPosition(),
                "position");

    // No skeletal caster: the box about the origin.
    m_projector->ClearFrameLists();
    m_projector->FitToCasters();
    TExpectNear(SVector3{15.0f, 15.0f, 15.0f}, m_projector->GetViewSliceBox().maximum, "empty");
}

TEST_F(SShadowProjectTest, AViewAlongTheLightZoomsUniformlyOverItsSlice)
{
    // No light: the light looks along yaw 0, pitch 0.3 pi; so does the camera.
    SVector3 light;
    SShadowProject::OrientationOf(0.0f, 0.3f * PI, &light);
    Aim(SVector3{0.0f, 3000.0f, -2000.0f}, light);
    m_projector->BuildProjection(m_view.get());

    // The slice box is the projector box; the light stands back from its centre.
    const std::vector<SVector3> slice = ViewSlice(6000.0f);
    const SBox& box = m_projector->GetViewSliceBox();
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_EQ(box.minimum.y, m_projector->ProjectorBox.minimum.y);
    TExpectNear(light, m_projector->Forward, "light forward");

    // With no caster in front the far points stay at 6000: the slice spans 1.97 in the warp.
    const SMatrix4 zoom = LightViewProjection() * m_projector->SecondMatrix;
    float low[2] = {1e9f, 1e9f};
    float high[2] = {-1e9f, -1e9f};
    for (const SVector3& p : slice)
    {
        const SVector3 q = Projected(zoom, p);
        low[0] = std::min(low[0], q.x);
        low[1] = std::min(low[1], q.y);
        high[0] = std::max(high[0], q.x);
        high[1] = std::max(high[1], q.y);
    }
    EXPECT_NEAR(1.97f, std::max(high[0] - low[0], high[1] - low[1]), 1e-3f);
    EXPECT_NEAR(0.0f, low[0] + high[0], 1e-3f);
    EXPECT_NEAR(0.0f, low[1] + high[1], 1e-3f);
    EXPECT_EQ(0.0f, m_projector->SecondMatrix.m[1]);
    EXPECT_EQ(m_projector->SecondMatrix.m[0], m_projector->SecondMatrix.m[5]);

    // A caster 1000 ahead brings the far points in to 1500.
    m_projector->AddCaster(
        Caster("ahead", m_camera->GetPosition(0) + m_camera->GetDirection(0) * 1000.0f));
    m_projector->BuildProjection(m_view.get());
    const std::vector<SVector3> near = ViewSlice(1500.0f);
    const SMatrix4 closer = LightViewProjection() * m_projector->SecondMatrix;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<SVector3> projected;
    for (const SVector3& p : near)
        projected.push_back(Projected(closer, p));
    for (const SVector3& a : projected)
        for (const SVector3& b : projected)
        {
            width = std::max(width, a.x - b.x);
            height = std::max(height, a.y - b.y);
        }
    EXPECT_NEAR(1.97f, std::max(width, height), 1e-3f);

    // A world point at the slice's centre falls inside the map.
    const SVector3 centre = (box.minimum + box.maximum) * 0.5f;
    const SVector3 uv = Projected(m_projector->TextureMatrix, centre);
    EXPECT_GT(uv.x, 0.0f);
    EXPECT_LT(uv.x, 1.0f);
    EXPECT_GT(uv.y, 0.0f);
    EXPECT_LT(uv.y, 1.0f);
}

TEST_F(SShadowProjectTest, AViewAcrossTheLightGetsTheTrapezoidalWarp)
{
    // A level view is 54 degrees off the light's pitch: the trapezoid maps the slice into
    // the square with its far edge at -0.9 and its near edge at 0.9.
    Aim(SVector3{0.0f, 200.0f, 0.0f}, SVector3{0.3f, 0.0f, 1.0f}.Normalised());
    m_projector->BuildProjection(m_view.get());
    const SMatrix4 warp = LightViewProjection() * m_projector->SecondMatrix;
    float low = 1e9f;
    float high = -1e9f;
    for (const SVector3& p : ViewSlice(6000.0f))
    {
        const SVector3 q = Projected(warp, p);
        EXPECT_LE(std::fabs(q.x), 0.9f + 1e-3f);
        low = std::min(low, q.y);
        high = std::max(high, q.y);
    }
    EXPECT_NEAR(-0.9f, low, 1e-3f);
    EXPECT_NEAR(0.9f, high, 1e-3f);

    const SBox& box = m_projector->GetViewSliceBox();
    const SVector3 uv = Projected(m_projector->TextureMatrix, (box.minimum + box.maximum) * 0.5f);
    EXPECT_GT(uv.x, 0.0f);
    EXPECT_LT(uv.x, 1.0f);
    EXPECT_GT(uv.y, 0.0f);
    EXPECT_LT(uv.y, 1.0f);
}

TEST_F(SShadowProjectTest, TheTrapezoidPutsTheFarEdgeAtMinusOneBeforeTheFinalScale)
{
    // In the plane: a narrow near quad below a wide far quad about the y axis.
    const SVector3 points[8] = {{-0.05f, -0.5f, 0.0f}, {0.05f, -0.5f, 0.0f}, {0.05f, -0.6f, 0.0f},
                                {-0.05f, -0.6f, 0.0f}, {-1.0f, 0.9f, 0.0f},  {1.0f, 0.9f, 0.0f},
                                {1.0f, 0.8f, 0.0f},    {-1.0f, 0.8f, 0.0f}};
    SMatrix4 w;
    SShadowProject::ComputeTrapezoidWarp(&w, SMatrix4::IDENTITY, points);
    // The widest far points on each side fix the side lines from the apex (0, -0.7): through
    // (1, 0.8) they meet the near line y = -0.6 at x = 1/15 and the far line y = 0.9 at 16/15.
    const SVector3 t1 = Projected(w, SVector3{1.0f / 15.0f, -0.6f, 0.0f});
    const SVector3 t2 = Projected(w, SVector3{-1.0f / 15.0f, -0.6f, 0.0f});
    const SVector3 b1 = Projected(w, SVector3{16.0f / 15.0f, 0.9f, 0.0f});
    EXPECT_NEAR(-0.9f, b1.y, 1e-4f);
    EXPECT_NEAR(0.9f, t1.y, 1e-4f);
    EXPECT_NEAR(0.9f, t2.y, 1e-4f);
    EXPECT_NEAR(0.9f, std::fabs(t1.x), 1e-4f);
    EXPECT_NEAR(-t1.x, t2.x, 1e-4f);
    EXPECT_NEAR(t1.x, b1.x, 1e-4f);
    for (const SVector3& p : points)
    {
        const SVector3 q = Projected(w, p);
        EXPECT_LE(std::fabs(q.x), 0.9f + 1e-4f);
        EXPECT_LE(std::fabs(q.y), 0.9f + 1e-4f);
    }
}

TEST_F(SShadowProjectTest, ASideWithoutAFarPointTakesTheFirstNearPoint)
{
    // Every far point lies on the centre line or to its right: the other side line runs
    // through p0, which then lands on that edge of the square.
    const SVector3 points[8] = {{-0.1f, -0.5f, 0.0f}, {0.1f, -0.5f, 0.0f}, {0.1f, -0.6f, 0.0f},
                                {-0.1f, -0.6f, 0.0f}, {0.0f, 0.9f, 0.0f},  {1.0f, 0.9f, 0.0f},
                                {0.0f, 0.8f, 0.0f},   {1.0f, 0.8f, 0.0f}};
    SMatrix4 w;
    SShadowProject::ComputeTrapezoidWarp(&w, SMatrix4::IDENTITY, points);
    const SVector3 p0 = Projected(w, points[0]);
    const SVector3 p7 = Projected(w, points[7]);
    EXPECT_NEAR(0.9f, std::fabs(p0.x), 1e-4f);
    EXPECT_NEAR(-p0.x, p7.x, 1e-4f);
}

TEST_F(SShadowProjectTest, WithoutProjectorsTheBuildChangesNothing)
{
    m_host.CurrentRow().ProjectorEnable = 0;
    Aim(SVector3{0.0f, 200.0f, 0.0f}, SVector3{0.0f, 0.0f, 1.0f});
    m_projector->BuildProjection(m_view.get());
    EXPECT_EQ(15000.0f, m_projector->Depth);
    EXPECT_EQ(SBox::EMPTY, m_projector->ProjectorBox.state);
    EXPECT_EQ(1.0f, m_projector->TextureMatrix.m[0]);
}

TEST_F(SShadowProjectTest, TheUpdateFitsOnceWhenAProjectorMaterialIsHeld)
{
    m_projector->AddCaster(Caster("c", SVector3{0.0f, 0.0f, 0.0f}));
    m_projector->Update(0.1f);
    EXPECT_EQ(SBox::EMPTY, m_projector->GetViewSliceBox().state);
    TObjectPtr<SMaterial> material = TCreate<SMaterial>("STexture");
    material->FileOverlapAsynComplete(nullptr, 1);
    m_projector->SetProjectMaterial(material.get());
    m_projector->Update(0.1f);
    EXPECT_EQ(SBox::FINITE, m_projector->GetViewSliceBox().state);
    m_projector->SetProjectMaterial(nullptr);
}
