/*
 * Drives a scene camera through its public calls and checks what comes out: matrices and axes,
 * visibility, shakes, and the effect it carries along. Setters change the state, and Update moves
 * shakes and the effect forward in time, so the shake and effect tests set something up, step
 * Update by a chosen time and then read slots, positions or effect counters. The scene host stands
 * for the engine's settings and records blur requests, while static counters in the test effect
 * show how many effects are alive. Where a test needs its own host, that host is made before the
 * camera, because the camera is handed its parts when it is made.
 */
#include "engine/scene/camera/SCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "tests/engine/scene/TSceneEffect.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

namespace
{
// A camera as the facade makes its views' cameras: with its (the running test's host's) parts.
TObjectPtr<SCamera> MakeCamera()
{
    TObjectPtr<SCamera> camera(static_cast<SCamera*>(SCamera::Create()));
    // Has to come before the camera is used: a camera that skips this step still makes an effect,
    // but that effect does not find its file.
    TSceneHost::Adopt(camera.get());
    return camera;
}

void ExpectVector(const SVector3& expected, const SVector3& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A camera-space shake of the angular and positional amplitude, with no blur.
void Shake(SCamera* camera, float frequency, float degrees, float units, float duration,
           const SVector3& phase = SVector3::ZERO)
{
    // After the phase come the camera-space flag (1), the random-phase flag (0), the duration and
    // the decay of 10. The last four values are the blur's fade-in, hold and fade-out times and
    // its strength; zeros there ask for no blur.
    camera->AddShake({frequency, frequency, frequency}, {degrees, degrees, degrees},
                     {units, units, units}, phase, 1, 0, duration, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

int32_t ActiveSlots(SCamera* camera)
{
    // An active flag is 0 or 1, so the sum of the flags is the number of running shakes.
    int32_t active = 0;
    for (int32_t i = 0; i < SCameraShakeSet::SLOT_COUNT; ++i)
        active += camera->GetShakeSet().GetSlot(i).active;
    return active;
}
} // namespace

// Matrices.

TEST(SCameraTest, ViewProjectionIsTheProductAndFollowsChanges)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetPosition({0.0f, 0.0f, -100.0f});
    camera->UpdateMatrices();
    const SMatrix4 expected = camera->GetViewMatrix() * camera->GetProjMatrix();
    const SMatrix4& product = camera->GetViewProjMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(expected.m[i], product.m[i]);
    // A change reaches the cached product before it is read again.
    camera->SetPosition({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(0.0f, camera->GetViewProjMatrix().m[12]);
    camera->SetAspect(2.0f);
    // The first element is 1 / (aspect * tan(half the view angle)), about 1 / (2 * 0.4142) = 1.207
    // here. The expected value uses SFastTan as well, so that the two sides do not differ by the
    // error of the fast tangent.
    EXPECT_FLOAT_EQ(1.0f / (2.0f * SFastTan(0.7853982f * 0.5f)), camera->GetViewProjMatrix().m[0]);
    // Also when another read rebuilt the view first.
    camera->SetPosition({0.0f, 0.0f, 50.0f});
    // The result is dropped on purpose. This read brings the view up to date, so the product must
    // remember by itself that it is stale; if it looked only at the view's state, the next line
    // would get the old matrix.
    camera->GetViewMatrix();
    // Vectors are rows, so the translation sits in elements 12 to 14. A camera at z = 50 has a
    // view translation of -50, which the projection scales by its element 10 before adding its own
    // element 14.
    EXPECT_FLOAT_EQ(-50.0f * camera->GetProjMatrix().m[10] + camera->GetProjMatrix().m[14],
                    camera->GetViewProjMatrix().m[14]);
}

TEST(SCameraTest, AxesTurnWithTheOrientation)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    // A quarter turn of yaw takes forward from +z to +x and right from +x to -z, while up stays as
    // it was.
    camera->SetRotation(SQuaternion::FromYawPitchRoll(1.5707964f, 0.0f, 0.0f));
    ExpectVector({1.0f, 0.0f, 0.0f}, camera->GetDirection(1), 1e-4f);
    ExpectVector({0.0f, 1.0f, 0.0f}, camera->GetUp(1), 1e-4f);
    ExpectVector({0.0f, 0.0f, -1.0f}, camera->GetRight(1), 1e-4f);
}

TEST(SCameraTest, IsBoxVisibleForTypedBoxes)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    // The empty and the infinite box have the same zero corners, so their different results can
    // come only from the type.
    const SBox empty{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    const SBox infinite{SVector3::ZERO, SVector3::ZERO, SBox::INFINITE};
    const SBox ahead{{-1, -1, 16}, {1, 1, 28}, SBox::FINITE};
    const SBox behind{{-1, -1, -30}, {1, 1, -20}, SBox::FINITE};
    EXPECT_FALSE(camera->IsBoxVisible(nullptr));
    EXPECT_FALSE(camera->IsBoxVisible(&empty));
    EXPECT_TRUE(camera->IsBoxVisible(&infinite));
    EXPECT_TRUE(camera->IsBoxVisible(&ahead));
    EXPECT_FALSE(camera->IsBoxVisible(&behind));
}

TEST(SCameraTest, LookAtTurnsTowardsTheTarget)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetPosition({10.0f, 0.0f, 0.0f});
    // From (10, 0, 0) the target is offset by (0, -100, 100), which normalises to about (0,
    // -0.707, 0.707). That is 45 degrees down, or 0.7853982 as a pitch.
    camera->LookAt({10.0f, -100.0f, 100.0f}, SVector3::UNIT_Y);
    ExpectVector(SVector3{0.0f, -1.0f, 1.0f}.Normalised(), camera->GetDirection(1), 1e-5f);
    EXPECT_NEAR(0.0f, camera->GetRight(1).y, 1e-5f);
    // Looking down: a positive pitch.
    camera->UpdateMatrices();
    EXPECT_NEAR(0.7853982f, camera->GetPitch(), 1e-5f);

    const SQuaternion before = camera->GetRotation();
    // The target is now the eye itself, which gives no direction to turn to. The old rotation must
    // stay bit for bit, hence the exact comparisons.
    camera->LookAt({10.0f, 0.0f, 0.0f}, SVector3::UNIT_Y);
    EXPECT_EQ(before.x, camera->GetRotation().x);
    EXPECT_EQ(before.w, camera->GetRotation().w);
}

TEST(SCameraTest, ViewMotionIsTheMoveSinceTheLastUpdateOnTheViewAxes)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetRotation(SQuaternion::FromYawPitchRoll(1.5707964f, 0.0f, 0.0f));
    camera->SetPosition({5.0f, 0.0f, 0.0f});
    // Stores (5, 0, 0) as the position that the next motion is measured from. Without this update
    // the later move would be measured from an earlier place.
    camera->Update(0.0f);
    // The result is the old position minus the new one: (5, 0, 0) - (2, 1, 0) = (3, -1, 0). With
    // right along -z, up along +y and forward along +x, this reads as (0, -1, 3) on the view axes.
    camera->SetPosition({2.0f, 1.0f, 0.0f});
    // Back by 3 along +x, the view's forward axis; down by 1.
    ExpectVector({0.0f, -1.0f, 3.0f}, camera->GetViewMotion(), 1e-3f);
}

TEST(SCameraTest, CopyViewToCarriesTheViewIntoAnotherCamera)
{
    TObjectPtr<SCamera> main = MakeCamera();
    TObjectPtr<SCamera> copy = MakeCamera();
    main->SetFarPlane(5000.0f);
    main->SetNearPlane(2.0f);
    main->SetPosition({1.0f, 2.0f, 3.0f});
    main->SetRotation(SQuaternion::FromYawPitchRoll(0.4f, 0.0f, 0.0f));
    main->SetProjectionType(2);
    main->CopyViewTo(copy.get());
    EXPECT_EQ(5000.0f, copy->GetFarPlane());
    // The qualified name calls the SFrustum version directly, without virtual dispatch, so the
    // value checked is the one the base class returns.
    EXPECT_EQ(2.0f, copy->SFrustum::GetNearPlane());
    EXPECT_EQ(2, copy->SFrustum::GetProjectionType());
    EXPECT_EQ(3.0f, copy->GetPosition(1).z);
    EXPECT_EQ(main->GetRotation().y, copy->GetRotation().y);
    // A null target is allowed and the call must simply come back.
    main->CopyViewTo(nullptr);
}

TEST(SCameraTest, ViewportMadeWithTheSceneCreatorCarriesARealCamera)
{
    SSceneCreators creators;
    // The viewport makes its camera through this function pointer, so the creators have to be
    // installed before the viewport is built.
    creators.CreateCamera = &SCamera::Create;
    SSetSceneCreators(&creators);
    {
        SViewport view(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        SCamera* camera = dynamic_cast<SCamera*>(view.GetCamera());
        ASSERT_NE(nullptr, camera);
        EXPECT_FLOAT_EQ(4.0f / 3.0f, camera->GetAspect());
        // A point straight ahead lands in the middle of the screen.
        const SVector3 screen = view.Project({0.0f, 0.0f, 500.0f});
        // Project returns pixels: the middle of an 800 by 600 screen is (400, 300).
        EXPECT_NEAR(400.0f, screen.x, 1e-2f);
        EXPECT_NEAR(300.0f, screen.y, 1e-2f);
    }
    // The installed pointer refers to a local object, so it is withdrawn before that object goes.
    // The inner block has already destroyed the viewport by then.
    SSetSceneCreators(nullptr);
}

// Shakes.

TEST(SCameraTest, ShakeFadesToAHundredAndTwentyFirstAndEnds)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    // The amplitude is divided by k squared, where k = 1 + decay * elapsed / duration. With a
    // decay of 10, k grows from 1 to 11, so a shake ends at 1/121 of its strength; 11 and 121 are
    // picked to give simple results.
    Shake(camera.get(), 2.0f, 11.0f, 121.0f, 1.0f);
    SCameraShake& slot = camera->GetShakeSet().GetSlot(0);
    camera->Update(0.5f);
    EXPECT_EQ(1, slot.active);
    // k = 1 + 10 * 0.5.
    EXPECT_FLOAT_EQ(121.0f / 36.0f, slot.currentPositional.x);
    camera->Update(0.5f);
    // At the end k = 11, so 121 / 121 = 1. The slot still holds the values of its last step
    // although it is no longer active.
    EXPECT_FLOAT_EQ(1.0f, slot.currentPositional.x);
    EXPECT_FLOAT_EQ(11.0f / 121.0f, slot.currentAngular.y);
    EXPECT_EQ(0, slot.active);
    EXPECT_EQ(0, camera->GetShakeSet().IsAnyActive());
}

TEST(SCameraTest, OffsetTransformIsActiveOnlyWhileShaking)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetPosition({100.0f, 0.0f, 0.0f});
    // A quarter period in: the sine is 1 on every axis.
    Shake(camera.get(), 1.0f, 0.0f, 50.0f, 10.0f, {0.25f, 0.25f, 0.25f});
    // A step of zero computes the offset without letting time pass, so nothing has faded yet and
    // the full 50 units are added: 100 + 50 = 150.
    camera->Update(0.0f);
    const SVector3 shaken = camera->GetPosition(0);
    EXPECT_NEAR(150.0f, shaken.x, 1e-2f);
    EXPECT_NEAR(50.0f, shaken.y, 1e-2f);
    // An argument of 1 asks for the position without the shake, 0 for the one with it.
    EXPECT_EQ(100.0f, camera->GetPosition(1).x);
    camera->StopShake();
    camera->Update(0.0f);
    EXPECT_EQ(100.0f, camera->GetPosition(0).x);
}

TEST(SCameraTest, WorldSpaceShakeMovesAlongTheWorldAxes)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetRotation(SQuaternion::FromYawPitchRoll(1.5707964f, 0.0f, 0.0f));
    // Only the z amplitude is set and the flag after the phase is 0 for world space. The turned
    // camera tells the two spaces apart: in camera space the same 20 units would show up on world
    // x.
    camera->AddShake({1.0f, 1.0f, 1.0f}, SVector3::ZERO, {0.0f, 0.0f, 20.0f}, {0.25f, 0.25f, 0.25f},
                     0, 0, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera->Update(0.0f);
    // Along world +z, not the camera's +z (world +x).
    ExpectVector({0.0f, 0.0f, 20.0f}, camera->GetPosition(0), 1e-2f);
}

TEST(SCameraTest, ThirtyThirdShakeIsDroppedAndStopFreesSlotZero)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    // One shake more than there are slots. The frequencies run from 1 to 33, so each slot can be
    // recognised by its frequency.
    for (int32_t i = 0; i < SCameraShakeSet::SLOT_COUNT + 1; ++i)
        Shake(camera.get(), 1.0f + static_cast<float>(i), 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(32, ActiveSlots(camera.get()));
    // Slot 31 keeps the shake with frequency 1 + 31 = 32. A 33 here would mean that the surplus
    // shake had overwritten the last one.
    EXPECT_EQ(32.0f, camera->GetShakeSet().GetSlot(31).frequency.x);
    camera->StopShake();
    EXPECT_EQ(0, ActiveSlots(camera.get()));
    // No earlier shake had the frequency 99, so finding it in slot 0 proves that the slot was
    // reused and not just left over.
    Shake(camera.get(), 99.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(1, camera->GetShakeSet().GetSlot(0).active);
    EXPECT_EQ(99.0f, camera->GetShakeSet().GetSlot(0).frequency.x);
    EXPECT_EQ(1, ActiveSlots(camera.get()));
    // The size covers the whole set of 32 slots, although a single one is active at this point.
    EXPECT_EQ(32u * sizeof(SCameraShake), camera->GetMemorySize());
}

TEST(SCameraTest, CombinedShakesStayWithinTheAngleAndOffsetLimits)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    // Ten camera-space and ten world-space shakes fit into the 32 slots. Their plain sums could
    // reach 40000 units and 800 degrees, far beyond the limits, so the checks below depend on the
    // limiting.
    for (int32_t i = 0; i < 10; ++i)
    {
        const float phase = 0.05f * static_cast<float>(i);
        Shake(camera.get(), 0.7f, 80.0f, 4000.0f, 30.0f, {phase, phase + 0.1f, phase + 0.2f});
        // A decay of 0 keeps k at 1, so the world-space shakes stay at full strength throughout.
        camera->AddShake({0.7f, 0.7f, 0.7f}, SVector3::ZERO, {4000.0f, 4000.0f, 4000.0f},
                         {phase, phase, phase}, 0, 0, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // 40 steps of 0.05 cover 2 seconds of the 30, so no shake runs out during the test.
    for (int32_t frame = 0; frame < 40; ++frame)
    {
        camera->Update(0.05f);
        const SMatrix4& combined = camera->GetShakeSet().GetMatrix();
        const SVector3& world = camera->GetShakeSet().GetWorldOffset();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_LE(std::fabs(combined.m[12 + axis]), 1000.0f);
            EXPECT_LE(std::fabs((&world.x)[axis]), 1000.0f);
        }
        float yaw = 0.0f;
        float pitch = 0.0f;
        float roll = 0.0f;
        SQuaternion::FromRotationMatrix(combined).Normalised().GetYawPitchRoll(&yaw, &pitch, &roll);
        // The rebuilt rows come from the sine table: within a step of it.
        EXPECT_LE(std::fabs(yaw), 0.0785f + 2e-4f) << frame;
        // The limit of 0.0785 radians, about 4.5 degrees, holds for yaw, pitch and roll
        // separately.
        EXPECT_LE(std::fabs(pitch), 0.0785f + 2e-4f) << frame;
        EXPECT_LE(std::fabs(roll), 0.0785f + 2e-4f) << frame;
    }
}

TEST(SCameraTest, ZeroDurationShakeAdvancedByZeroKeepsTheCameraFinite)
{
    TObjectPtr<SCamera> camera = MakeCamera();
    Shake(camera.get(), 3.0f, 5.0f, 5.0f, 0.0f, {0.1f, 0.1f, 0.1f});
    // Zero elapsed over zero duration would be NaN. The shake counts as fully elapsed instead, so
    // k = 11, the amplitude is 5 / 121 and the slot is freed in the same step.
    camera->Update(0.0f);
    const SCameraShake& slot = camera->GetShakeSet().GetSlot(0);
    EXPECT_FLOAT_EQ(5.0f / 121.0f, slot.currentPositional.x);
    EXPECT_EQ(0, slot.active);
    const SVector3 position = camera->GetPosition(0);
    EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) &&
                std::isfinite(position.z));
    // The view is checked element by element because a single NaN would make the rendered view
    // useless even if the position looked fine.
    const SMatrix4& view = camera->GetViewMatrix();
    for (float element : view.m)
        EXPECT_TRUE(std::isfinite(element));
}

TEST(SCameraTest, RandomPhaseComesFromTheEngineRandomSource)
{
    // The draws are used up in order for x, y and z: 2^30 gives r = 0.5, 2^29 gives 0.25 and 0
    // gives 0.
    TScriptedRandom random({1 << 30, 1 << 29, 0});
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->AddShake({2.0f, 4.0f, 8.0f}, SVector3::ZERO, SVector3::ZERO, SVector3::ZERO, 1, 1, 1.0f,
                     10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    const SCameraShake& slot = camera->GetShakeSet().GetSlot(0);
    // (2 pi / f) * r with r = draw * 2^-31.
    EXPECT_FLOAT_EQ(6.2831855f / 2.0f * 0.5f, slot.phase.x);
    EXPECT_FLOAT_EQ(6.2831855f / 4.0f * 0.25f, slot.phase.y);
    EXPECT_EQ(0.0f, slot.phase.z);
    EXPECT_EQ(3u, TScriptedRandom::Drawn());
    // Without the flag the given phase stays and nothing is drawn.
    camera->AddShake({2.0f, 2.0f, 2.0f}, SVector3::ZERO, SVector3::ZERO, {0.5f, 0.5f, 0.5f}, 1, 0,
                     1.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(0.5f, camera->GetShakeSet().GetSlot(1).phase.x);
    // The count is still 3, so the second shake took nothing from the random source.
    EXPECT_EQ(3u, TScriptedRandom::Drawn());
}

TEST(SCameraTest, DisabledShakesStartNeitherAShakeNorABlur)
{
    TSceneHost host;
    // Post effects are on, so the missing blur can only come from the disabled shakes.
    host.CurrentRow().UsePostRender = 1;
    host.ShakeDisabled = 1;
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->AddShake({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, SVector3::ZERO, SVector3::ZERO, 1, 0,
                     1.0f, 10.0f, 0.2f, 0.5f, 0.3f, 1.0f);
    EXPECT_EQ(0, ActiveSlots(camera.get()));
    EXPECT_TRUE(host.Fuzzy.empty());
}

TEST(SCameraTest, ShakeStartsTheTimedBlurWhenPostEffectsAreOn)
{
    TSceneHost host;
    host.CurrentRow().UsePostRender = 1;
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->AddShake({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, SVector3::ZERO, SVector3::ZERO, 1, 0,
                     1.0f, 10.0f, 0.0f, 0.5f, 0.3f, 1.0f);
    ASSERT_EQ(1u, host.Fuzzy.size());
    const TFuzzyRequest& blur = host.Fuzzy[0];
    // Each fade flag follows its time: the fade-out of 0.3 sets its flag to 1, and the fade-in of
    // 0 leaves its flag at 0.
    EXPECT_EQ(1, blur.mode);
    EXPECT_EQ(0.5f, blur.holdTime);
    EXPECT_EQ(0.3f, blur.fadeOutTime);
    EXPECT_EQ(1, blur.fadeOut);
    EXPECT_EQ(0.0f, blur.fadeInTime);
    EXPECT_EQ(0, blur.fadeIn);
    EXPECT_EQ(1, ActiveSlots(camera.get()));

    // A strength of 0, no times, or post effects off: the shake alone.
    camera->AddShake({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, SVector3::ZERO, SVector3::ZERO, 1, 0,
                     1.0f, 10.0f, 0.2f, 0.5f, 0.3f, 0.0f);
    camera->AddShake({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, SVector3::ZERO, SVector3::ZERO, 1, 0,
                     1.0f, 10.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Switched off only now, so that the two calls above fail to blur because of their own values
    // and not because of this setting.
    host.CurrentRow().UsePostRender = 0;
    camera->AddShake({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, SVector3::ZERO, SVector3::ZERO, 1, 0,
                     1.0f, 10.0f, 0.2f, 0.5f, 0.3f, 1.0f);
    EXPECT_EQ(1u, host.Fuzzy.size());
    // The first shake and the three without a blur each hold a slot: refusing the blur does not
    // refuse the shake.
    EXPECT_EQ(4, ActiveSlots(camera.get()));
}

TEST(SCameraTest, FacadeShakeIsACameraSpaceShakeWithoutBlur)
{
    TSceneHost host;
    host.CurrentRow().UsePostRender = 1;
    TObjectPtr<SCamera> camera = MakeCamera();
    // The call goes through the interface, whose shorter AddShake takes no blur values and no
    // random-phase flag. Its last two arguments are the duration and the decay.
    ICamera* seam = camera.get();
    seam->AddShake({3.0f, 3.0f, 3.0f}, {9.887846f, 9.887846f, 9.887846f}, {2.0f, 2.0f, 2.0f},
                   SVector3::ZERO, 1, 0.5f, 4.0f);
    const SCameraShake& slot = camera->GetShakeSet().GetSlot(0);
    EXPECT_EQ(1, slot.active);
    EXPECT_EQ(3.0f, slot.frequency.x);
    EXPECT_EQ(2.0f, slot.positionalAmplitude.y);
    EXPECT_EQ(0.5f, slot.duration);
    EXPECT_EQ(4.0f, slot.decay);
    EXPECT_EQ(1, slot.cameraSpace);
    EXPECT_TRUE(host.Fuzzy.empty());
}

// The camera effect.

TEST(SCameraTest, NotImmediateEffectWaitsForTheOldOneToFinish)
{
    TSceneHost host;
    TSceneEffectReset reset;
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetCameraEffect("snow", 1, 10.0f, 10.0f);
    TSceneEffect* old = TSceneEffect::s_last;
    ASSERT_NE(nullptr, old);
    EXPECT_EQ("snow", old->ResName);

    // The 0 means not immediate: the old effect is told to wind down, and the new name is reported
    // at once although its effect does not exist yet.
    camera->SetCameraEffect("rain", 0, 20.0f, 5.0f);
    EXPECT_EQ(1, old->WindDowns);
    EXPECT_STREQ("rain", camera->GetCameraEffectName());
    camera->Update(0.1f);
    // Still winding down: the old effect stays and nothing new is made.
    EXPECT_EQ(old, camera->GetCameraEffect());
    EXPECT_EQ(1, TSceneEffect::s_alive);

    // The test effect does not finish by itself, so the flag is set by hand. The next update sees
    // it, releases the old effect and makes the new one; `old` must not be used after that.
    old->Finished = 1;
    camera->Update(0.1f);
    ASSERT_EQ(1, TSceneEffect::s_alive);
    TSceneEffect* now = TSceneEffect::s_last;
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(now, camera->GetCameraEffect());
    EXPECT_EQ("rain", now->ResName);
    EXPECT_STREQ("rain", camera->GetCameraEffectName());
}

TEST(SCameraTest, EffectIsPlacedAheadAndAboveAndUpdated)
{
    TSceneHost host;
    TSceneEffectReset reset;
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetPosition({100.0f, 50.0f, 0.0f});
    // Looking along +x and down: the effect stays level, ahead along x.
    camera->SetRotation(SQuaternion::FromYawPitchRoll(1.5707964f, 0.5f, 0.0f));
    camera->SetCameraEffect("rain", 1, 30.0f, 7.0f);
    TSceneEffect* effect = TSceneEffect::s_last;
    ASSERT_NE(nullptr, effect);
    camera->Update(0.25f);
    // 30 ahead and 7 above (100, 50, 0) give (130, 57, 0). If the pitch of 0.5 counted, the
    // distance along x would shrink to 30 * cos(0.5), about 26.3.
    ExpectVector({130.0f, 57.0f, 0.0f}, effect->Position, 1e-2f);
    EXPECT_EQ(0, effect->LogicPosition);
    EXPECT_NE(0, effect->GetEventFlags() & ISceneNode::EVENT_TRANSFORM_CHANGED);
    ASSERT_EQ(1u, effect->Updates.size());
    EXPECT_EQ(0.25f, effect->Updates[0]);
}

TEST(SCameraTest, TheEffectFindsItsFileThroughTheResourcesTheCameraWasHanded)
{
    TSceneHost host;
    {
        // A camera handed no parts makes its effect, which finds no file: the bench's resource
        // host is installed, but nothing handed it to this camera.
        TObjectPtr<SCamera> bare(static_cast<SCamera*>(SCamera::Create()));
        bare->SetCameraEffect("rain", 1, 10.0f, 10.0f);
        ASSERT_NE(nullptr, bare->GetCameraEffect());
        // Also makes sure that nothing is registered yet, so the lookup further down can succeed
        // only through the second camera.
        EXPECT_EQ(nullptr, host.FindRegistered("SEffect", "rain"));
    }
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetCameraEffect("rain", 1, 10.0f, 10.0f);
    ASSERT_NE(nullptr, camera->GetCameraEffect());
    EXPECT_NE(nullptr, host.FindRegistered("SEffect", "rain"));
    camera->SetCameraEffect("", 1, 10.0f, 10.0f);
    EXPECT_EQ(nullptr, camera->GetCameraEffect());
}

TEST(SCameraTest, ImmediateWithoutANameRemovesTheEffect)
{
    TSceneHost host;
    TSceneEffectReset reset;
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetCameraEffect("snow", 1, 10.0f, 10.0f);
    ASSERT_EQ(1, TSceneEffect::s_alive);
    camera->SetCameraEffect("", 1, 10.0f, 10.0f);
    EXPECT_EQ(0, TSceneEffect::s_alive);
    EXPECT_EQ(nullptr, camera->GetCameraEffect());
    // A further update must not bring the removed effect back.
    camera->Update(0.1f);
    EXPECT_EQ(0, TSceneEffect::s_alive);
    EXPECT_EQ(nullptr, camera->GetCameraEffectName());
}

TEST(SCameraTest, ObjectThatIsNotAnEffectIsDroppedAndTheNameEmptied)
{
    TSceneHost host;
    TSceneEffectReset reset;
    TObjectPtr<SCamera> camera = MakeCamera();
    const TSceneEffect::TMake makes[] = {TSceneEffect::TMake::NotAnEffect,
                                         TSceneEffect::TMake::Nothing};
    for (TSceneEffect::TMake make : makes)
    {
        // Both ways for creation to fail are tried, an object of another class and no object at
        // all. With no old effect to wait for, the update itself attempts the creation.
        TSceneEffect::s_make = make;
        camera->SetCameraEffect("fog", 0, 10.0f, 10.0f);
        camera->Update(0.1f);
        EXPECT_EQ(nullptr, camera->GetCameraEffect());
        // Not retried until a new name comes.
        EXPECT_EQ(nullptr, camera->GetCameraEffectName());
    }
}

TEST(SCameraTest, AmbientEffectsOffLeaveTheNameAndDrawNothing)
{
    TSceneHost host;
    TSceneEffectReset reset;
    TSceneRenderInterface renderInterface;
    TObjectPtr<SCamera> camera = MakeCamera();
    host.AmbientEffect = 0;
    EXPECT_EQ(0, camera->HasAttachedEffect());
    camera->SetCameraEffect("dust", 0, 10.0f, 10.0f);
    camera->Update(0.1f);
    EXPECT_EQ(0, TSceneEffect::s_alive);
    // The name is kept while ambient effects are off, which lets the first update after switching
    // them on make the effect without another SetCameraEffect.
    EXPECT_STREQ("dust", camera->GetCameraEffectName());
    EXPECT_EQ(0, camera->HasAttachedEffect());

    host.AmbientEffect = 1;
    camera->Update(0.1f);
    TSceneEffect* effect = TSceneEffect::s_last;
    ASSERT_NE(nullptr, effect);
    // The frame asks before it draws the scene whether the camera adds anything to it.
    EXPECT_EQ(1, camera->HasAttachedEffect());
    camera->RenderAttachedEffect(&renderInterface);
    EXPECT_EQ(1, effect->Renders);
    // Switching off again does not need to destroy the effect: it is just neither drawn nor
    // advanced, so both counters stay at 1. The single update came from the step that made the
    // effect.
    host.AmbientEffect = 0;
    EXPECT_EQ(0, camera->HasAttachedEffect());
    camera->RenderAttachedEffect(&renderInterface);
    camera->Update(0.1f);
    EXPECT_EQ(1, effect->Renders);
    EXPECT_EQ(1u, effect->Updates.size());
    // The camera draws only through its effect.
    EXPECT_TRUE(renderInterface.Calls.empty());
}

TEST(SCameraTest, StopCameraEffectWindsDownOrReleases)
{
    TSceneHost host;
    TSceneEffectReset reset;
    TObjectPtr<SCamera> camera = MakeCamera();
    camera->SetCameraEffect("snow", 1, 10.0f, 10.0f);
    TSceneEffect* effect = TSceneEffect::s_last;
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ("snow", camera->GetCameraEffectName());
    camera->StopCameraEffect(0);
    EXPECT_EQ(1, effect->WindDowns);
    // A winding-down effect no longer names the camera's effect.
    EXPECT_EQ(nullptr, camera->GetCameraEffectName());
    // The effect outlives its name here: the camera holds it until it has wound down or is
    // released at once by the call with 1.
    EXPECT_EQ(1, TSceneEffect::s_alive);
    camera->StopCameraEffect(1);
    EXPECT_EQ(0, TSceneEffect::s_alive);
}

TEST(SCameraTest, DestroyingTheCameraReleasesItsEffect)
{
    TSceneHost host;
    TSceneEffectReset reset;
    {
        // The inner block ends the camera's life before the last check, which then sees the effect
        // gone with it.
        TObjectPtr<SCamera> camera = MakeCamera();
        camera->SetCameraEffect("snow", 1, 10.0f, 10.0f);
        EXPECT_EQ(1, TSceneEffect::s_alive);
    }
    EXPECT_EQ(0, TSceneEffect::s_alive);
}
