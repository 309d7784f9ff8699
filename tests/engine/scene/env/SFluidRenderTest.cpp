/*
 * Drives the fluid's Render, its batch pass and its environment material against an interface that
 * records calls instead of drawing, then compares the exact call sequence and the fields copied
 * into the water material. SetUp builds a view with a real camera and gives the fluid recognisable
 * parameter values. Materials start out unready, and a test decides when they become ready, which
 * opens or holds back the draw. Recorded calls pile up across renders, so tests that look at a
 * later render clear them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SFluidEnvironmentMaterial.h"
#include "engine/scene/material/SFluidMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/scene/TLoadingMaterial.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

// Water surfaces drawn through the recording render interface: the pass they draw in, the
// materials they wait for, what the water material receives with and without reflection, the
// reflection target's frame and projection, and the batch-pass step.
namespace
{
class SFluidRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The creators are global and are needed just while the viewport constructor makes its
        // camera. They are cleared straight afterwards so that no later test inherits them.
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>(nullptr, 800, 600, SViewport::SCENE_FLAGS, 1.0f);
        SSetSceneCreators(nullptr);
        ICamera* camera = m_view->GetCamera();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the camera without checking it.
        ASSERT_NE(nullptr, camera);
        camera->SetPosition(SVector3{0.0f, 100.0f, -300.0f});
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->SetClipPlanes(1.0f, 10000.0f);
        camera->UpdateMatrices();
        // This time comes back as the fluid's LastUpdateTime and the water material's Time.
        m_host.TotalTime = 12.5f;
        // The reflection target takes its width and height from this value, hence the 256 x 256
        // expected below.
        m_host.ScreenWidth = 256.0f;
        // Most values differ from each other so that a mixed-up copy shows: A arrives as BumpScale
        // 1.5, C as RotateScale 0.25, H as BumpOffset 0.125 and F as RotateSpeed 4.
        m_fluid->ParamA = 1.5f;
        m_fluid->ParamB = 1.0f;
        m_fluid->ParamC = 0.25f;
        m_fluid->ParamD = 1;
        m_fluid->ParamE = 7;
        m_fluid->ParamF = 4.0f;
        m_fluid->ParamG = 3;
        m_fluid->ParamH = 0.125f;
        m_fluid->ParamI = 8;
        // Packed with alpha first and 0.5 rounded to 0x80, this colour gives the tint 0xFFFF0080.
        m_fluid->Color[0] = 1.0f; // r
        m_fluid->Color[1] = 0.0f;
        m_fluid->Color[2] = 0.5f;
        m_fluid->Color[3] = 1.0f; // a
    }

    TLoadingMaterial* Material()
    {
        // The new material ends up with two references: one is adopted by m_materials, so tests
        // can inspect it later, and the other is for the fluid. A material that is never handed to
        // a fluid would keep that second reference for good.
        auto* material = new TLoadingMaterial();
        material->AddRef(); // the fluid takes one reference
        m_materials.emplace_back(material);
        return material;
    }

    // The calls that draw the quad, in order.
    static const std::vector<std::string>& QuadDraw()
    {
        // Both streams are bound before the material, so a failed bind can stop the draw with no
        // material set.
        static const std::vector<std::string> calls = {
            "SetTransform 0", "SetVertexFormat 11 stream", "SetIndexStream stream",
            "SetMaterial material", "DrawPrimitive 3 0 2 0 4 0"};
        return calls;
    }

    TSceneHost m_host;
    TMaterialServices m_services;
    std::unique_ptr<SViewport> m_view;
    TSceneRenderInterface m_ri;
    TObjectPtr<SFluid> m_fluid{TCreate<SFluid>("SFluid")};
    std::vector<TObjectPtr<TLoadingMaterial>> m_materials;
};
} // namespace

TEST_F(SFluidRenderTest, ItDrawsOnlyInAViewWithTheWaterFlag)
{
    m_fluid->SetBaseMaterial(Material()->Ready());
    m_view->Flags = SViewport::SCENE_FLAGS & ~SFluid::WATER_PASS_FLAG;
    m_fluid->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Calls.empty());
    // The flag is tested before anything is created, so a view without it does not even make the
    // water material.
    EXPECT_EQ(nullptr, m_fluid->GetWaterMaterial());

    m_view->Flags = SFluid::WATER_PASS_FLAG;
    m_fluid->Render(&m_ri, m_view.get());
    EXPECT_EQ(QuadDraw(), m_ri.Calls);
    EXPECT_EQ(m_fluid->GetWaterMaterial(), m_ri.Materials.at(0));
    EXPECT_DOUBLE_EQ(12.5, m_fluid->LastUpdateTime);
}

TEST_F(SFluidRenderTest, WithoutReflectionTheWaterTakesTheBaseTheWavesAndTheTint)
{
    TLoadingMaterial* base = Material()->Ready();
    m_fluid->SetBaseMaterial(base);
    // The local pointer keeps its own reference while the fluid takes the added one, which lets
    // the test compare addresses afterwards.
    TObjectPtr<STexture> waves = TCreate<STexture>("STexture");
    waves->AddRef();
    m_fluid->SetWaveTexture(waves.get());
    m_fluid->Render(&m_ri, m_view.get());
    ASSERT_EQ(QuadDraw(), m_ri.Calls);
    SFluidMaterial* water = m_fluid->GetWaterMaterial();
    ASSERT_NE(nullptr, water);
    EXPECT_EQ(base, water->Ground);
    EXPECT_EQ(waves.get(), water->Surface);
    EXPECT_EQ(nullptr, water->Bump);
    EXPECT_EQ(nullptr, water->Reflection);
    EXPECT_EQ(0xFFFF0080u, water->TFactorColor);
    EXPECT_EQ(1u, water->UseTFactor);
    EXPECT_EQ(7u, water->TFactorOp);
    EXPECT_EQ(3u, water->ReservedWord);
    EXPECT_EQ(0u, water->FullMode);
    EXPECT_EQ(0u, water->ReflectionEnable);
    // The quad stands where the node does.
    EXPECT_EQ(0, std::memcmp(&m_ri.Transforms[0], &m_fluid->GetLocalToWorld(), sizeof(SMatrix4)));

    // The material is made once and kept.
    m_fluid->Render(&m_ri, m_view.get());
    EXPECT_EQ(water, m_fluid->GetWaterMaterial());
}

TEST_F(SFluidRenderTest, AnUnreadyBaseMaterialIsAskedToLoadAndTheWaterWaits)
{
    TLoadingMaterial* base = Material();
    m_fluid->SetBaseMaterial(base);
    m_fluid->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Calls.empty());
    // Loads records the argument of each load request, so this expects exactly one request, with
    // the value 2. LastUpdateTime stays at 0 because a waiting fluid has not been drawn.
    EXPECT_EQ((std::vector<int32_t>{2}), base->Loads);
    EXPECT_DOUBLE_EQ(0.0, m_fluid->LastUpdateTime);

    base->Ready();
    m_fluid->Render(&m_ri, m_view.get());
    EXPECT_EQ(QuadDraw(), m_ri.Calls);
}

TEST_F(SFluidRenderTest, AFailedBindEndsTheDraw)
{
    m_fluid->SetBaseMaterial(Material()->Ready());
    // Each of the two binds fails in turn. The calls are cleared every time, so the checks see one
    // failure alone.
    for (const char* slot : {"SetVertexFormat", "SetIndexStream"})
    {
        m_ri.Calls.clear();
        m_ri.FailingSlots = {slot};
        m_fluid->Render(&m_ri, m_view.get());
        EXPECT_TRUE(m_ri.Of("SetMaterial").empty()) << slot;
        EXPECT_TRUE(m_ri.Of("DrawPrimitive").empty()) << slot;
    }
}

TEST_F(SFluidRenderTest, AReflectingFluidWaitsForBothReflectionMaterials)
{
    TLoadingMaterial* first = Material()->Ready();
    TLoadingMaterial* second = Material();
    // No base material is set: a reflecting fluid draws from this pair, with the first used as
    // Bump and the second as Ground.
    m_fluid->SetReflectionMaterials(first, second);
    m_fluid->ReflectionFlag = 1;
    m_fluid->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Of("SetMaterial").empty());
    EXPECT_EQ((std::vector<int32_t>{2}), second->Loads);
    // A material that is already ready is not asked to load again.
    EXPECT_TRUE(first->Loads.empty());
    EXPECT_DOUBLE_EQ(0.0, m_fluid->LastUpdateTime);

    second->Ready();
    m_ri.Calls.clear();
    m_fluid->Render(&m_ri, m_view.get());
    // The calls match a plain quad draw. Render leaves the refresh of the reflection target to
    // RenderToTarget, so no target call appears here.
    ASSERT_EQ(QuadDraw(), m_ri.Calls);
    SFluidMaterial* water = m_fluid->GetWaterMaterial();
    EXPECT_EQ(first, water->Bump);
    EXPECT_EQ(second, water->Ground);
    EXPECT_EQ(m_fluid->GetEnvironmentMaterial(), water->Reflection);
    EXPECT_EQ(nullptr, water->Surface) << "no wave texture";
    EXPECT_FLOAT_EQ(1.5f, water->BumpScale);
    EXPECT_EQ(1u, water->Rotate);
    EXPECT_FLOAT_EQ(0.25f, water->RotateScale);
    EXPECT_FLOAT_EQ(0.125f, water->BumpOffset);
    EXPECT_FLOAT_EQ(4.0f, water->RotateSpeed);
    EXPECT_EQ(1u, water->UseTFactor);
    EXPECT_EQ(7u, water->TFactorOp);
    EXPECT_EQ(8u, water->GroundOp);
    EXPECT_EQ(3u, water->ReservedWord);
    EXPECT_EQ(0xFFFF0080u, water->TFactorColor);
    EXPECT_FLOAT_EQ(12.5f, water->Time);
    EXPECT_EQ(1u, water->FullMode);
    EXPECT_EQ(1u, water->ReflectionEnable);
    // The reflection target is square, as wide as the frame.
    EXPECT_EQ(256u, m_fluid->GetEnvironmentMaterial()->GetTarget()->Width);
    EXPECT_EQ(256u, m_fluid->GetEnvironmentMaterial()->GetTarget()->Height);
    // The view is handed over for the draw only.
    EXPECT_EQ(nullptr, m_fluid->GetEnvironmentMaterial()->GetRenderData());
}

TEST_F(SFluidRenderTest, TheReflectionTargetIsClearedAndTheWaterTakesItsProjection)
{
    m_fluid->SetReflectionMaterials(Material()->Ready(), Material()->Ready());
    m_fluid->ReflectionFlag = 1;
    m_fluid->SetPosition(SVector3{0.0f, 40.0f, 0.0f}, 0);
    // This draw comes first because it sizes the target and fills ReflectionMatrix, both of which
    // are checked below. Its own calls are then discarded.
    m_fluid->Render(&m_ri, m_view.get());
    m_ri.Calls.clear();

    SFluidEnvironmentMaterial* environment = m_fluid->GetEnvironmentMaterial();
    // Render hands the view over only for its own duration, so it has to be set again before the
    // target is drawn directly.
    environment->SetRenderData(m_view.get());
    environment->RenderToTarget(&m_ri);
    EXPECT_EQ(
        (std::vector<std::string>{"PushState", "SetRenderTarget target", "SetViewport 0 0 256 256",
                                  "Clear 1 00000000 1 0 0 1", "PopState"}),
        m_ri.Calls);
    // A point above the water projects where its mirror image below the water does.
    const SMatrix4 projection = m_fluid->GetWaterMaterial()->ReflectionMatrix;
    ICamera* camera = m_view->GetCamera();
    const SMatrix4 viewProjection = camera->GetViewMatrix() * camera->GetProjMatrix();
    // Multiplies a row vector by the matrix, with the translation in elements 12 to 14.
    auto apply = [](const SMatrix4& m, const SVector3& p, float out[4])
    {
        for (int c = 0; c < 4; ++c)
            out[c] = p.x * m.m[c] + p.y * m.m[4 + c] + p.z * m.m[8 + c] + m.m[12 + c];
    };
    float reflected[4];
    float mirrored[4];
    // The water stands at y = 40 and the point at 90, which is 50 above it, so its mirror image is
    // at 40 - 50 = -10.
    apply(projection, SVector3{30.0f, 90.0f, 200.0f}, reflected);
    apply(viewProjection, SVector3{30.0f, -10.0f, 200.0f}, mirrored);
    // Halving the sum of x and w moves clip space from [-w, w] to [0, w], which becomes a texture
    // coordinate from 0 to 1 after the divide by w. The w value itself is unchanged.
    EXPECT_NEAR(0.5f * (mirrored[0] + mirrored[3]), reflected[0], 1e-3f);
    EXPECT_NEAR(0.5f * (mirrored[1] + mirrored[3]), reflected[1], 1e-3f);
    EXPECT_NEAR(mirrored[3], reflected[3], 1e-3f);
    // The view is only borrowed, so it is taken back as Render does after its own draw.
    environment->SetRenderData(nullptr);
}

TEST_F(SFluidRenderTest, ATargetTheDeviceCannotBindIsLeftAlone)
{
    SFluidEnvironmentMaterial* environment = m_fluid->GetEnvironmentMaterial();
    m_ri.FailingSlots = {"SetRenderTarget"};
    environment->RenderToTarget(&m_ri);
    // PopState follows even when the bind fails, so the pushed state stays balanced, while the
    // viewport and the clear are skipped.
    EXPECT_EQ((std::vector<std::string>{"PushState", "SetRenderTarget target", "PopState"}),
              m_ri.Calls);
    // Detached from its fluid, the material draws nothing.
    m_ri.Calls.clear();
    environment->BindFluid(nullptr);
    environment->RenderToTarget(&m_ri);
    EXPECT_TRUE(m_ri.Calls.empty());
    // Links the pair again, so the fixture is torn down in the state it was built in.
    environment->BindFluid(m_fluid.get());
}

TEST_F(SFluidRenderTest, TheBatchPassRefreshesTheReflectionInTheFirstPassOnly)
{
    m_fluid->RenderBatchPass(&m_ri, m_view.get(), 1);
    EXPECT_TRUE(m_ri.Calls.empty()) << "a fluid without reflection has no target to refresh";
    m_fluid->ReflectionFlag = 1;
    m_fluid->RenderBatchPass(&m_ri, m_view.get(), 2);
    EXPECT_TRUE(m_ri.Calls.empty());
    m_fluid->RenderBatchPass(&m_ri, m_view.get(), 1);
    // These are the five calls of a target refresh, from PushState to PopState. It works without
    // an earlier Render because the environment material and its target already exist.
    EXPECT_EQ(5u, m_ri.Calls.size());
    EXPECT_EQ("SetRenderTarget target", m_ri.Calls.at(1));
}

TEST_F(SFluidRenderTest, TheEnvironmentTargetsDeviceCopyGoesWithTheFluid)
{
    // The key is read while the target still exists, since the material and its target are gone by
    // the time it is looked up.
    const uint64_t key = m_fluid->GetEnvironmentMaterial()->GetTarget()->ResourceKey;
    TObjectPtr<SFluidEnvironmentMaterial> kept(m_fluid->GetEnvironmentMaterial());
    // The pointer adopts a reference without adding one, so the material's count has to be raised
    // by hand.
    kept->AddRef();
    m_fluid.reset();
    // Held elsewhere, the material outlives the fluid without reaching back to it.
    EXPECT_EQ(nullptr, kept->GetFluid());
    kept.reset();
    const std::vector<uint64_t>& released = TMaterialServices::Released();
    EXPECT_NE(released.end(), std::find(released.begin(), released.end(), key));
}
